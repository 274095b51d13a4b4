# Removes what the last `cmake --install` of this build folder put in place,
# as listed in its install_manifest.txt, and the programs' own folders once
# they are empty. Run as `cmake --build BUILD --target uninstall`.
#   -DMANIFEST=path of install_manifest.txt
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "${MANIFEST} is missing: nothing was installed from this build folder")
endif()
file(STRINGS "${MANIFEST}" installed)
set(folders)
foreach(file IN LISTS installed)
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
        message(STATUS "Removing ${file}")
        file(REMOVE "${file}")
    endif()
    get_filename_component(folder "${file}" DIRECTORY)
    get_filename_component(name "${folder}" NAME)
    if(name MATCHES "^(selvan|zimbro)$")
        list(APPEND folders "${folder}")
    endif()
endforeach()
# doc/selvan, doc/zimbro and share/zimbro hold nothing but what was installed.
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
    file(GLOB left "${folder}/*")
    if(NOT left)
        file(REMOVE_RECURSE "${folder}")
    endif()
endforeach()
file(REMOVE "${MANIFEST}")

# Installs one program's component from a build folder, stripped as the packages are, into a folder
# of its own under DESTDIR, and compares the files there with the list of what that program must
# install; a file missing or one not on the list fails, with both named.
#   cmake -DBUILD_DIR=build -DCOMPONENT=zimbro -DPREFIX=/usr -DEXPECTED=list.txt -DROOT=folder
#         [-DMULTIARCH=x86_64-linux-gnu] -P installed_files.cmake
# The list holds one path a line, relative to ROOT (so with the prefix, as a package holds it); lines
# starting with # are comments, and <multiarch> stands for MULTIARCH. ROOT is emptied first and
# removed at the end; through DESTDIR a rule with an absolute destination lands in it too, not in
# the system.
foreach(variable BUILD_DIR COMPONENT PREFIX EXPECTED ROOT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "installed_files.cmake needs -D${variable}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${ROOT}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${ROOT}
        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component ${COMPONENT} --strip
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    file(REMOVE_RECURSE "${ROOT}")
    message(FATAL_ERROR "cmake --install of ${COMPONENT} failed (${status}):\n${output}")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/*")
file(REMOVE_RECURSE "${ROOT}")

file(STRINGS "${EXPECTED}" lines)
set(expected "")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^#")
        string(REPLACE "<multiarch>" "${MULTIARCH}" line "${line}")
        list(APPEND expected "${line}")
    endif()
endforeach()

set(missing ${expected})
set(unexpected ${installed})
if(installed AND expected)
    list(REMOVE_ITEM missing ${installed})
    list(REMOVE_ITEM unexpected ${expected})
endif()
list(LENGTH installed count)
if(missing OR unexpected)
    foreach(kind missing unexpected)
        if(${kind})
            list(SORT ${kind})
            list(JOIN ${kind} "\n    " ${kind})
            set(${kind} "    ${${kind}}\n")
        endif()
    endforeach()
    # NOTICE keeps the lists as they are, one path a line; FATAL_ERROR would reflow them.
    message(NOTICE "${COMPONENT} installs other files than ${EXPECTED} lists.\n"
        "Listed but not installed:\n${missing}Installed but not listed:\n${unexpected}"
        "A file added or dropped on purpose goes into the list or out of it too.")
    message(FATAL_ERROR "${COMPONENT}: installed files and list differ")
endif()
message(STATUS "${COMPONENT} installs the ${count} files of ${EXPECTED}")

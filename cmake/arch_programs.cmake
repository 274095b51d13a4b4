# How each program installs itself: included by the top-level CMakeLists.txt before the programs' folders.
include(GNUInstallDirs)

set(ARCH_VENDOR "Trevian")
# On Windows a program's folder holds the program and everything it reads; on Linux programs go to bin/.
if(WIN32)
    set(ARCH_PROGRAM_DESTINATION .)
else()
    set(ARCH_PROGRAM_DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# arch_strip_like_debian(FILE COMPONENT): a stripping install (cpack, cmake --install --strip) also
# drops from this installed binary the sections Debian's strip drops.
function(arch_strip_like_debian file component)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\" COMMAND_ERROR_IS_FATAL ANY)
        endif()" COMPONENT ${component})
endfunction()

# arch_install_program(PROGRAM ID TITLE DESCRIPTION): installs PROGRAM in the component named after it,
# with the icons of icons/ beside the caller: on Linux ID.svg and the hicolor PNGs in the icon theme, on
# Windows ID.ico built into the program with a version resource. TITLE names the program to its users
# (Start menu, installed programs) and DESCRIPTION says what it does; the packages read both, with ID,
# from the target's properties ARCH_ID, ARCH_TITLE and ARCH_ICON.
function(arch_install_program program id title description)
    install(TARGETS ${program} RUNTIME DESTINATION ${ARCH_PROGRAM_DESTINATION} COMPONENT ${program})
    set(icon ${CMAKE_CURRENT_SOURCE_DIR}/icons/${id}.ico)
    set_target_properties(${program} PROPERTIES ARCH_ID ${id} ARCH_TITLE ${title} ARCH_ICON ${icon})
    if(WIN32)
        arch_windows_resources(${program} ${title} ${description} ${icon})
    else()
        arch_strip_like_debian(${ARCH_PROGRAM_DESTINATION}/${program} ${program})
        install(FILES icons/${id}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            COMPONENT ${program})
        install(DIRECTORY icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT ${program}
            FILES_MATCHING PATTERN "${id}.png")
    endif()
endfunction()

# The program's icon and a version resource made from the project version, as Explorer shows them.
function(arch_windows_resources program title description icon)
    set(vendor ${ARCH_VENDOR})
    file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright" LIMIT_COUNT 1)
    set(version_patch 0)
    if(PROJECT_VERSION_PATCH)
        set(version_patch ${PROJECT_VERSION_PATCH})
    endif()
    set(version_numbers "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${version_patch},0")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/program.rc.in ${program}.rc @ONLY)
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${program}.rc PROPERTIES OBJECT_DEPENDS ${icon})
    # No link time in the headers (the file's and its export table's), so that two builds of one release
    # give the same program; the packing's strip writes the release's time into the file's header.
    target_link_options(${program} PRIVATE -Wl,--no-insert-timestamp)
endfunction()

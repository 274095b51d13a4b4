# Read by cpack before each package: the one program named by `-D ARCH_PROGRAM=...`, its component
# alone, under its own names.
if(NOT ARCH_PROGRAM)
    message(FATAL_ERROR "cpack packs one program at a time: -D ARCH_PROGRAM=selvan or zimbro")
endif()
# The one time of a release: SOURCE_DATE_EPOCH, or else the newest changelog entry's date, as `run`
# gives it to the .debs. The strip that CPack runs writes it into the programs' headers; the zip's times
# are local ones, so the time zone is UTC's.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ARCH_RELEASE_EPOCH})
endif()
set(ENV{TZ} UTC)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_ARCH_BUILD_DIR};ArchCalculators;${ARCH_PROGRAM};/")
set(CPACK_PACKAGE_NAME ${ARCH_PROGRAM})
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${ARCH_PROGRAM})
set(CPACK_NSIS_PACKAGE_NAME "${CPACK_ARCH_${ARCH_PROGRAM}_TITLE}")
set(CPACK_NSIS_DISPLAY_NAME "${CPACK_ARCH_${ARCH_PROGRAM}_TITLE}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${CPACK_ARCH_${ARCH_PROGRAM}_ID})
set(CPACK_NSIS_MUI_ICON ${CPACK_ARCH_${ARCH_PROGRAM}_ICON})
set(CPACK_NSIS_MUI_UNIICON ${CPACK_ARCH_${ARCH_PROGRAM}_ICON})
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME ${ARCH_PROGRAM}-${CPACK_PACKAGE_VERSION}-setup)
else()
    set(CPACK_PACKAGE_FILE_NAME ${ARCH_PROGRAM}-${CPACK_PACKAGE_VERSION}-windows)
endif()

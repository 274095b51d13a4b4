# CPack runs this after it packs: CPack's zip holds each file's access and change times, as the disk has
# them, so the zip is made again from the same staging folder with its modes and modification times
# only (zip -X), its entries in one order.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
    return()
endif()
get_filename_component(top ${CPACK_TEMPORARY_DIRECTORY} NAME)
get_filename_component(staging ${CPACK_TEMPORARY_DIRECTORY} DIRECTORY)
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
    file(REMOVE ${zip})
    execute_process(COMMAND find ${top} COMMAND env LC_ALL=C sort COMMAND zip -X -q -@ ${zip}
        WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

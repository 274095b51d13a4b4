# CPack runs this on its staging folder before it packs: every file and folder gets the time
# SOURCE_DATE_EPOCH, so that two builds of one release give the same archives and installers.
execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
    COMMAND_ERROR_IS_FATAL ANY)

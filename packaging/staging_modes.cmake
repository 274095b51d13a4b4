# CPack runs this on its staging folder before it packs: directories and
# programs get 755, every other file 644, whatever the builder's umask left.
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)

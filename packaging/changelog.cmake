# Reads CHANGELOG.md into the metainfo's releases and each package's Debian
# changelog. An entry is a heading "## VERSION (YYYY-MM-DD)" followed by items
# "- text", whose further lines are indented by two blanks.
#
# arch_read_changelog(FILE): checks that the newest entry is PROJECT_VERSION and
#   sets ARCH_RELEASE_DATE (its date), ARCH_METAINFO_RELEASES (<release> elements)
#   and ARCH_DEBIAN_CHANGELOG (every entry in Debian's form, "@package@" for the name).
# arch_debian_changelog(PACKAGE OUTPUT): writes that changelog for PACKAGE, gzip -9n.

function(arch_read_changelog file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} text)
    if(text MATCHES ";")
        message(FATAL_ERROR "${file}: no semicolons, please: CMake would split its lines at them")
    endif()
    string(REPLACE "\n" ";" lines "${text}")
    set(versions)
    set(current)
    foreach(line IN LISTS lines)
        if(line MATCHES "^## ([^ ]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
            set(current ${CMAKE_MATCH_1})
            list(APPEND versions ${current})
            set(date_${current} ${CMAKE_MATCH_2})
        elseif(current AND line MATCHES "^- (.*)")
            string(APPEND items_${current} "  * ${CMAKE_MATCH_1}\n")
        elseif(current AND line MATCHES "^  (.*)")
            string(APPEND items_${current} "    ${CMAKE_MATCH_1}\n")
        elseif(current AND NOT line STREQUAL "")
            message(FATAL_ERROR "${file}: not an item of the entry ${current}: ${line}")
        endif()
    endforeach()
    list(GET versions 0 newest)
    if(NOT newest STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${file}: the newest entry is ${newest}, the project's version is ${PROJECT_VERSION}")
    endif()

    set(releases)
    set(debian)
    foreach(version IN LISTS versions)
        string(APPEND releases "    <release version=\"${version}\" date=\"${date_${version}}\"/>\n")
        # Noon UTC, so that the day is the same for readers in any time zone.
        execute_process(COMMAND date -u -R -d "${date_${version}} 12:00"
            OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        if(debian)
            string(APPEND debian "\n")
        endif()
        string(APPEND debian "@package@ (${version}) unstable; urgency=medium\n\n${items_${version}}\n"
            " -- ${CPACK_PACKAGE_CONTACT}  ${stamp}\n")
    endforeach()
    set(ARCH_RELEASE_DATE ${date_${newest}} PARENT_SCOPE)
    set(ARCH_METAINFO_RELEASES "${releases}" PARENT_SCOPE)
    set(ARCH_DEBIAN_CHANGELOG "${debian}" PARENT_SCOPE)
endfunction()

# gzip -9n: the most compression, and no name or time inside, so the package is reproducible.
function(arch_gzip input output)
    execute_process(COMMAND gzip -9n -c ${input} OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

function(arch_debian_changelog package output)
    string(REPLACE "@package@" ${package} text "${ARCH_DEBIAN_CHANGELOG}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${package}.changelog "${text}")
    arch_gzip(${CMAKE_CURRENT_BINARY_DIR}/${package}.changelog ${output})
endfunction()

# Included into Qt's own configure run for the Windows build (CMAKE_PROJECT_INCLUDE), together with
# -DCMAKE_UNITY_BUILD=ON. Compiling Qt's sources sixteen to a file parses the Windows and Qt headers once per
# sixteen files instead of once per file, about three times less work. Qt 6.4 was not written for it, so:
# - the bundled C libraries (zlib, PCRE2, libpng) are compiled file by file: their files share internal
#   names (HarfBuzz is made to be compiled as one file and stays in);
# - the files below are compiled on their own: each of them clashes with a neighbour (a file-local function
#   or table of the same name, a macro that leaks, a using-declaration that makes a call ambiguous).
# A clash is found by the compiler: it shows up as an error and the file goes on this list.

set(_tavimosto_unity_alone
    src/corelib/global/qlogging.cpp
    src/corelib/global/qrandom.cpp
    src/corelib/io/qbuffer.cpp
    src/corelib/io/qurlquery.cpp
    src/corelib/io/qurlrecode.cpp
    src/corelib/kernel/qmetaobjectbuilder.cpp
    src/corelib/serialization/qcborstreamwriter.cpp
    src/corelib/text/qstring.cpp
    src/corelib/text/qunicodetools.cpp
    src/corelib/time/qjalalicalendar.cpp
    src/gui/image/qpixmapcache.cpp
    src/gui/kernel/qplatformintegrationfactory.cpp
    src/gui/kernel/qplatformthemefactory.cpp
    src/gui/kernel/qwindowsysteminterface.cpp
    src/gui/text/qtextmarkdownwriter.cpp
    src/gui/text/windows/qwindowsfontengine.cpp
    src/gui/util/qpkmhandler.cpp
    src/network/access/qhttpthreaddelegate.cpp
    src/network/access/qnetworkreplyhttpimpl.cpp
    src/network/kernel/qauthenticator.cpp
    src/network/kernel/qdnslookup_win.cpp
    src/network/kernel/qhostaddress.cpp
    src/network/kernel/qhostinfo.cpp
    src/network/kernel/qhostinfo_win.cpp
    src/network/kernel/qnetworkinterface.cpp
    src/network/kernel/qnetworkinterface_win.cpp
    src/network/kernel/qnetworkproxy_win.cpp
    src/network/socket/qhttpsocketengine.cpp
    src/network/socket/qnativesocketengine_win.cpp
    src/network/socket/qsocks5socketengine.cpp
    src/network/ssl/qtlsbackend.cpp
    src/plugins/platforms/windows/qwindowsmenu.cpp
    src/plugins/platforms/windows/qwindowspointerhandler.cpp
    src/plugins/styles/windowsvista/qwindowsxpstyle.cpp
    src/testlib/qteamcitylogger.cpp
    src/widgets/accessible/qaccessiblewidgets.cpp
    src/widgets/dialogs/qfiledialog.cpp
    src/widgets/dialogs/qfontdialog.cpp
    src/widgets/widgets/qmdiarea.cpp
)

function(_tavimosto_targets_under directory out)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        _tavimosto_targets_under("${subdirectory}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_tavimosto_unity_exceptions)
    _tavimosto_targets_under("${CMAKE_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(directory ${target} SOURCE_DIR)
        if(directory MATCHES "/src/3rdparty/" AND NOT directory MATCHES "/harfbuzz")
            set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        if(NOT sources)
            continue()
        endif()
        foreach(source IN LISTS sources)
            if(NOT IS_ABSOLUTE "${source}")
                set(source "${directory}/${source}")
            endif()
            file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
            # C files of the bundled libraries that are compiled into a module (md4c, libpsl, ...) stay alone too.
            if(relative IN_LIST _tavimosto_unity_alone OR relative MATCHES "(^|/)3rdparty/.*\\.c$")
                set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endforeach()
endfunction()

if(NOT _tavimosto_unity_included)
    set(_tavimosto_unity_included TRUE)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _tavimosto_unity_exceptions)
endif()

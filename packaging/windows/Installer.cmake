# The Windows installer: an MSI made with Debian's wixl (msitools) from what
# `cmake --install` puts in a folder. An MSI because Windows Installer
# itself then keeps the bookkeeping: a per-user install without
# administrator rights, the entry in the installed-apps list with the
# version and the publisher, and an uninstall that removes exactly what was
# installed; `msiexec /i ... /qn` installs silently.
#   cmake --build build-windows --target installer
find_program(TRULIMEK_WIXL wixl)
set(stage ${CMAKE_CURRENT_BINARY_DIR}/installer/stage)
set(TRULIMEK_MSI ${CMAKE_BINARY_DIR}/trulimek-${PROJECT_VERSION}-win64.msi)
# wixl takes the files' names relative to the folder it runs in.
file(RELATIVE_PATH TRULIMEK_STAGE ${CMAKE_BINARY_DIR} ${stage})
file(RELATIVE_PATH TRULIMEK_MSI_ICON ${CMAKE_BINARY_DIR} ${TRULIMEK_ICON})
set(TRULIMEK_MSI_VERSION ${PROJECT_VERSION})
set(TRULIMEK_PUBLISHER "${CPACK_PACKAGE_VENDOR}")
# The samples, one component, each file named by its own id.
set(TRULIMEK_MSI_MAZES "")
file(GLOB samples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/mazes/*.bmp)
foreach(sample IN LISTS samples)
    get_filename_component(name ${sample} NAME)
    string(MAKE_C_IDENTIFIER "maze_${name}" id)
    string(APPEND TRULIMEK_MSI_MAZES "              <File Id=\"${id}\" Name=\"${name}\" Source=\"${TRULIMEK_STAGE}/mazes/${name}\"/>\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/trulimek.wxs.in ${CMAKE_CURRENT_BINARY_DIR}/installer/trulimek.wxs @ONLY)
if(TRULIMEK_WIXL)
    add_custom_target(installer
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
        COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage} --strip
        COMMAND ${TRULIMEK_WIXL} -a x64 -o ${TRULIMEK_MSI} ${CMAKE_CURRENT_BINARY_DIR}/installer/trulimek.wxs
        COMMAND ${CMAKE_COMMAND} -E echo "${TRULIMEK_MSI}"
        DEPENDS trulimek trulimek-check trulimek-generate
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        COMMENT "The MSI installer"
        VERBATIM)
endif()

# nlohmann/json, headers only, for every build: native, MinGW and emscripten.
# The package's own config points at the folder that holds the header, which
# on Debian is /usr/include: a cross build would then find the build
# machine's C library before its own. Where that folder is not one the
# compiler searches anyway, the target names a folder of our own that holds
# the json headers alone.
#   find_package(nlohmann_json 3 REQUIRED) -> nlohmann_json::nlohmann_json
find_path(nlohmann_json_INCLUDE_DIR nlohmann/json.hpp
    HINTS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH)

if(nlohmann_json_INCLUDE_DIR)
    foreach(_nj_header detail/abi_macros.hpp json.hpp)
        set(_nj_file ${nlohmann_json_INCLUDE_DIR}/nlohmann/${_nj_header})
        if(NOT nlohmann_json_VERSION AND EXISTS ${_nj_file})
            set(_nj_parts)
            foreach(_nj_part MAJOR MINOR PATCH)
                file(STRINGS ${_nj_file} _nj_line REGEX "#define NLOHMANN_JSON_VERSION_${_nj_part} +[0-9]+")
                if(_nj_line MATCHES "${_nj_part} +([0-9]+)")
                    list(APPEND _nj_parts ${CMAKE_MATCH_1})
                endif()
            endforeach()
            list(LENGTH _nj_parts _nj_count)
            if(_nj_count EQUAL 3)
                list(JOIN _nj_parts . nlohmann_json_VERSION)
            endif()
        endif()
    endforeach()
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(nlohmann_json
    REQUIRED_VARS nlohmann_json_INCLUDE_DIR VERSION_VAR nlohmann_json_VERSION)

if(nlohmann_json_FOUND AND NOT TARGET nlohmann_json::nlohmann_json)
    set(_nj_include ${nlohmann_json_INCLUDE_DIR})
    if(NOT _nj_include IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        set(_nj_include ${CMAKE_BINARY_DIR}/nlohmann_json/include)
        file(MAKE_DIRECTORY ${_nj_include})
        file(CREATE_LINK ${nlohmann_json_INCLUDE_DIR}/nlohmann ${_nj_include}/nlohmann SYMBOLIC)
    endif()
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_nj_include})
    unset(_nj_include)
endif()
mark_as_advanced(nlohmann_json_INCLUDE_DIR)

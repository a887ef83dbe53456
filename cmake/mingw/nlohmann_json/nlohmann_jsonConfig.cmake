# nlohmann/json for cross builds: the library is headers only, but Debian's
# own package config points at /usr/include, which would mix the build
# machine's C library headers into a Windows build. This copies just the
# json headers to a folder of their own.
if(NOT TARGET nlohmann_json::nlohmann_json)
    set(trulimek_json_include ${CMAKE_BINARY_DIR}/nlohmann_json-include)
    file(COPY /usr/include/nlohmann DESTINATION ${trulimek_json_include})
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${trulimek_json_include})
endif()

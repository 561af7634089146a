# nlohmann/json is header-only, so the Windows build uses the host's headers. Its packaged
# target would put all of /usr/include on the cross compiler's path, where the host's C
# headers would shadow the Windows ones: this target exposes the json headers alone.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_korvane_json_include "${CMAKE_BINARY_DIR}/nlohmann_json_include")
  file(MAKE_DIRECTORY "${_korvane_json_include}")
  file(CREATE_LINK /usr/include/nlohmann "${_korvane_json_include}/nlohmann" SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_korvane_json_include}")
endif()

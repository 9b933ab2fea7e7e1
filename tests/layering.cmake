# Fails when a layer includes a header of a layer above it, or when the core
# includes a Qt header. Run by CTest as
#   cmake -DSOURCE_DIR=<tree> -P tests/layering.cmake
# and on a small tree with planted faults, which it must refuse.
#
# Each layer and the layers whose headers it may include (its own among
# them); app/ and cli/ are front ends and may include anything. Generated
# headers: "version.h", a leaf that needs nothing, for the layers above the
# core (a PDF names its producer); "ui/publisher.h" is the ui layer's own.
cmake_minimum_required(VERSION 3.25)

set(allowed_text     text)
set(allowed_convert  text convert)
set(allowed_settings text convert settings)
set(allowed_render   text convert render)
set(allowed_ui       text convert settings render ui)
set(allowed_webview  text convert settings render ui webview)
set(layers text convert settings render ui webview)
set(core text convert settings)
set(generated_render version.h)
set(generated_ui version.h)
set(generated_webview version.h)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "layering.cmake: set SOURCE_DIR")
endif()

set(faults "")
set(files_read 0)
foreach(layer ${layers})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cc")
  foreach(source ${sources})
    math(EXPR files_read "${files_read} + 1")
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    file(STRINGS "${source}" includes
         REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*"
                           "\\1;\\2" parsed "${line}")
      list(GET parsed 0 bracket)
      list(GET parsed 1 header)
      string(REGEX MATCH "^[^/]*" top "${header}")
      if(header MATCHES "/" AND top IN_LIST layers)
        if(NOT top IN_LIST allowed_${layer})
          string(APPEND faults
                 "\n  ${name}: layer ${layer} includes ${header} of layer ${top}")
        endif()
      elseif(bracket STREQUAL "\"")
        if(NOT header IN_LIST generated_${layer})
          string(APPEND faults
                 "\n  ${name}: layer ${layer} includes \"${header}\", no header it may use")
        endif()
      elseif(layer IN_LIST core AND header MATCHES "^(Q|Qt[A-Za-z]*/|q[a-z0-9_]*\\.h$)")
        string(APPEND faults
               "\n  ${name}: the core (${layer}) includes the Qt header <${header}>")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "A layer includes what it may not:${faults}")
endif()
message(STATUS "Layering holds in ${files_read} files")

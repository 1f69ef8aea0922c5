# cmake -DSOURCE_DIR=<src> -DOUTPUT=<file> -P QopekInternalSymbols.cmake
# Writes the installed library's version script: every class that a private
# header marks QOPEKLOGIC_INTERNAL stays out of its symbol table, the rest of
# the table is what the exported headers mark.
file(GLOB _headers "${SOURCE_DIR}/*/*_p.h")
list(SORT _headers)
set(_name "[A-Za-z_][A-Za-z0-9_]*")
set(_patterns "")
foreach(_header IN LISTS _headers)
  file(STRINGS "${_header}" _lines REGEX "^(class|struct) QOPEKLOGIC_INTERNAL ${_name}")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^(class|struct) QOPEKLOGIC_INTERNAL (${_name}).*" "\\2" _class "${_line}")
    string(APPEND _patterns
      "      ${_class}::*;\n"
      "      \"vtable for ${_class}\";\n"
      "      \"typeinfo for ${_class}\";\n"
      "      \"typeinfo name for ${_class}\";\n")
  endforeach()
endforeach()
if(NOT _patterns)
  message(FATAL_ERROR "no class is marked QOPEKLOGIC_INTERNAL under ${SOURCE_DIR}")
endif()
file(WRITE "${OUTPUT}" "{\n  local:\n    extern \"C++\" {\n${_patterns}    };\n};\n")

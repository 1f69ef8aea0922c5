# What the private headers under a source folder mark QOPEKLOGIC_INTERNAL:
# classes ("class|struct QOPEKLOGIC_INTERNAL Name"), and functions and
# variables at namespace scope ("QOPEKLOGIC_INTERNAL <declaration>;"), each
# marked on the line that begins its declaration.
#
# As a script, cmake -DSOURCE_DIR=<src> -DOUTPUT=<file> -P QopekInternalSymbols.cmake
# writes the installed library's version script: every one of them stays out
# of its symbol table, the rest of the table is what the exported headers mark.

cmake_policy(VERSION 3.20)

function(qopek_internal_symbols source_dir out_classes out_functions out_variables)
  file(GLOB _headers "${source_dir}/*/*_p.h")
  list(SORT _headers)
  set(_name "[A-Za-z_][A-Za-z0-9_]*")
  set(_classes "")
  set(_functions "")
  set(_variables "")
  foreach(_header IN LISTS _headers)
    file(STRINGS "${_header}" _lines REGEX "^((class|struct) )?QOPEKLOGIC_INTERNAL ")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "^(class|struct) QOPEKLOGIC_INTERNAL (${_name})")
        list(APPEND _classes "${CMAKE_MATCH_2}")
      elseif(_line MATCHES "^QOPEKLOGIC_INTERNAL ([^(;=/]*[^A-Za-z0-9_(;=/])(${_name}) *([(;=[])")
        if(CMAKE_MATCH_3 STREQUAL "(")
          list(APPEND _functions "${CMAKE_MATCH_2}")
        else()
          list(APPEND _variables "${CMAKE_MATCH_2}")
        endif()
      else()
        message(FATAL_ERROR "${_header}: cannot read the internal declaration \"${_line}\"")
      endif()
    endforeach()
  endforeach()
  set(${out_classes} "${_classes}" PARENT_SCOPE)
  set(${out_functions} "${_functions}" PARENT_SCOPE)
  set(${out_variables} "${_variables}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND OUTPUT)
  qopek_internal_symbols("${SOURCE_DIR}" _classes _functions _variables)
  if(NOT _classes)
    message(FATAL_ERROR "no class is marked QOPEKLOGIC_INTERNAL under ${SOURCE_DIR}")
  endif()
  # Functions by their mangled names at global scope (_Z, the name's length,
  # the name, the parameters); variables at global scope are not mangled.
  set(_plain "")
  foreach(_function IN LISTS _functions)
    string(LENGTH "${_function}" _length)
    string(APPEND _plain "    _Z${_length}${_function}*;\n")
  endforeach()
  # A variable goes with the address sanitizer's indicator of its definition.
  foreach(_variable IN LISTS _variables)
    string(APPEND _plain "    ${_variable};\n    __odr_asan.${_variable};\n")
  endforeach()
  set(_demangled "")
  foreach(_class IN LISTS _classes)
    string(APPEND _demangled
      "      ${_class}::*;\n"
      "      *thunk?to?${_class}::*;\n"
      "      \"vtable for ${_class}\";\n"
      "      \"typeinfo for ${_class}\";\n"
      "      \"typeinfo name for ${_class}\";\n")
  endforeach()
  file(WRITE "${OUTPUT}" "{\n  local:\n${_plain}    extern \"C++\" {\n${_demangled}    };\n};\n")
endif()

# Compiler settings shared by every target of the project.
add_compile_options(
  -Wall -Wextra -Werror=return-type -Werror=init-self -Wnon-virtual-dtor -Woverloaded-virtual)
# The readers use Qt's SAX classes, deprecated since 5.15 but still there.
add_compile_definitions(QT_DEPRECATED_WARNINGS_SINCE=0x050E00)

if(QOPEK_SANITIZE)
  string(REPLACE "," ";" _qopek_sanitizers "${QOPEK_SANITIZE}")
  foreach(_s IN LISTS _qopek_sanitizers)
    add_compile_options(-fsanitize=${_s})
    add_link_options(-fsanitize=${_s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fno-sanitize-recover=all)
endif()

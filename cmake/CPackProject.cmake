# Read by cpack for each generator. A Debian package made without dpkg-shlibdeps (dpkg-dev) or file
# would carry none of the libraries in Depends and still install, so stop instead.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  foreach(tool dpkg-shlibdeps file)
    find_program(vorlanta_tool_${tool} ${tool})
    if(NOT vorlanta_tool_${tool})
      message(FATAL_ERROR "cpack -G DEB needs ${tool} to list the libraries the programs use "
                          "(bash scripts/setup.sh installs it)")
    endif()
  endforeach()
endif()

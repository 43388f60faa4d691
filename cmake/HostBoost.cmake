# Boost is header-only and the same for every CPU and system: when cross
# compiling, the host's copy stands in, looked up after the target's own
# system headers (-idirafter), so that no host C header can stand in for one
# of the target's.
set(_host_boost ${CMAKE_BINARY_DIR}/host-boost)
file(STRINGS /usr/include/boost/version.hpp _boost_version_line REGEX "^#define BOOST_VERSION [0-9]+")
string(REGEX REPLACE ".* ([0-9]+)$" "\\1" _boost_version "${_boost_version_line}")
math(EXPR _major "${_boost_version} / 100000")
math(EXPR _minor "${_boost_version} / 100 % 1000")
math(EXPR _patch "${_boost_version} % 100")
file(WRITE ${_host_boost}/BoostConfig.cmake
     "if(NOT TARGET Boost::headers)\n"
     "  add_library(Boost::headers INTERFACE IMPORTED)\n"
     "  set_target_properties(Boost::headers PROPERTIES INTERFACE_COMPILE_OPTIONS \"-idirafter;/usr/include\")\n"
     "endif()\n")
file(WRITE ${_host_boost}/BoostConfigVersion.cmake
     "set(PACKAGE_VERSION ${_major}.${_minor}.${_patch})\n"
     "if(PACKAGE_FIND_VERSION VERSION_LESS_EQUAL PACKAGE_VERSION)\n"
     "  set(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
     "endif()\n")
set(Boost_DIR ${_host_boost} CACHE PATH "Boost headers from the host" FORCE)

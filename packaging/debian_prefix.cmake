# Read by cpack: the Debian package installs under /usr, where the manual
# pages name the samples' folder; a build configured for another prefix
# (/usr/local by default) is refused rather than packaged there.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "The Debian package installs under /usr, and this build is configured for "
                      "${CPACK_PACKAGING_INSTALL_PREFIX}: configure it with -DCMAKE_INSTALL_PREFIX=/usr")
endif()

# Release packages: a .zip for each Windows architecture (both DLLs, the
# UDR one where a server looks for it, the SQL scripts and an install text); with MORVANE_LINUX_TARBALL, a .tar.gz for
# any x86-64 or 64-bit ARM Linux server (both modules laid out as in a server's folder,
# the SQL scripts, install.sh and an install text); otherwise one of the
# .debs of a Debian release: the modules for one Firebird version it
# packages (MORVANE_FIREBIRD_VERSION), or, with MORVANE_DEBIAN_COMMON, the
# SQL scripts and documentation they share.
option(MORVANE_LINUX_TARBALL "Package the Linux tarball instead of a .deb" OFF)
set(morvane_sql_scripts sql/declare.sql sql/drop.sql sql/udr_declare.sql sql/udr_drop.sql
    sql/udr_declare_width.sql sql/switch_to_udr.sql sql/rehearse_switch_to_udr.sql
    sql/check_indexes.sql sql/activate_indexes.sql sql/psql_declare.sql sql/psql_drop.sql
    sql/switch_to_psql.sql sql/rehearse_switch_to_psql.sql)
# The documents beside the README, which its links reach in docs/.
set(morvane_docs docs/reference.md docs/upgrade.md docs/maintainer.md)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR "morvane developers")
set(CPACK_PACKAGE_CONTACT "morvane developers <maintainers@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Conditional external functions IF_SS .. IF_TT for Firebird")
# What every Debian package says first in its description.
set(morvane_debian_about "morvane has nine SQL functions for the Firebird server, IF_SS, IF_SN,
IF_ST, IF_NS, IF_NN, IF_NT, IF_TS, IF_TN and IF_TT: each compares two
values (S: string, N: number, T: timestamp) with an operator given as
text, and returns one of two further values. They come as a UDR module
(CREATE FUNCTION ... ENGINE UDR) and as a legacy external function module
(DECLARE EXTERNAL FUNCTION) with the same answers.
")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})

if(WIN32)
  install(TARGETS morvane RUNTIME DESTINATION . LIBRARY DESTINATION .)
  if(MORVANE_UDR)
    install(TARGETS morvane_udr RUNTIME DESTINATION plugins/udr LIBRARY DESTINATION plugins/udr)
  endif()
  install(FILES ${morvane_sql_scripts} DESTINATION sql)
  install(FILES packaging/INSTALL-windows.txt DESTINATION . RENAME INSTALL.txt)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME morvane-${PROJECT_VERSION}-windows-x64)
  else()
    set(CPACK_PACKAGE_FILE_NAME morvane-${PROJECT_VERSION}-windows-x86)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(MORVANE_LINUX_TARBALL)
  if(NOT MORVANE_STATIC_RUNTIME OR NOT MORVANE_UDR)
    message(FATAL_ERROR "The Linux tarball needs MORVANE_STATIC_RUNTIME=ON and the UDR module")
  endif()
  install(TARGETS morvane LIBRARY DESTINATION UDF)
  install(TARGETS morvane_udr LIBRARY DESTINATION plugins/udr)
  install(FILES ${morvane_sql_scripts} DESTINATION sql)
  install(PROGRAMS packaging/install-linux.sh DESTINATION . RENAME install.sh)
  # The install text names the tarball's architecture and its Debian folder.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(tarball_machine "64-bit ARM (aarch64)")
    set(tarball_glibc_run "2.36 (Debian 12's arm64 Firebird 3.0, under qemu)")
  else()
    set(tarball_machine "x86-64")
    set(tarball_glibc_run "2.31 (Debian 11), 2.36 (Debian 12) and 2.41 (Debian 13)")
  endif()
  set(tarball_multiarch "${CMAKE_SYSTEM_PROCESSOR}-linux-gnu")
  string(LENGTH "morvane - conditional functions for Firebird, for Linux ${tarball_machine}" title)
  string(REPEAT "=" ${title} tarball_underline)
  configure_file(packaging/INSTALL-linux.txt INSTALL-linux.txt @ONLY)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/INSTALL-linux.txt" DESTINATION . RENAME INSTALL.txt)
  install(FILES README.md DESTINATION .)
  install(FILES ${morvane_docs} DESTINATION docs)
  set(CPACK_PACKAGE_FILE_NAME morvane-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_GENERATOR TGZ)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # What cmake --install puts into a server's folder and the system: the
  # modules, the SQL scripts and the documentation.
  install(TARGETS morvane LIBRARY DESTINATION "${morvane_udf_dir}" COMPONENT modules)
  if(MORVANE_UDR)
    install(TARGETS morvane_udr LIBRARY DESTINATION "${morvane_udr_dir}" COMPONENT modules)
  endif()
  install(FILES ${morvane_sql_scripts} DESTINATION share/morvane/sql COMPONENT common)
  install(FILES README.md DESTINATION share/doc/morvane-common COMPONENT common)
  install(FILES ${morvane_docs} DESTINATION share/doc/morvane-common/docs COMPONENT common)

  # The Debian packages of one release (MORVANE_DEBIAN_RELEASE): for each
  # Firebird version it packages, firebird<V>-morvane with the modules in
  # that server's folders, as Debian names a server's extension packages,
  # so that the packages of every version install side by side; and
  # morvane-common (Architecture: all) with what they share, the SQL
  # scripts and the documentation, which each of them depends on: one file
  # has one package.  Each package has its own copyright and changelog.
  set(MORVANE_DEBIAN_RELEASE "${morvane_codename}" CACHE STRING
    "The Debian release whose packages are made (default: this machine's)")
  option(MORVANE_DEBIAN_COMMON "Package morvane-common, the SQL scripts and documentation" OFF)
  set(release "${MORVANE_DEBIAN_RELEASE}")
  set(component modules)
  set(debian_package firebird${MORVANE_FIREBIRD_VERSION}-morvane)
  if(MORVANE_DEBIAN_COMMON)
    set(component common)
    set(debian_package morvane-common)
  endif()
  if(NOT DEFINED morvane_debian_${release}_number)
    message(STATUS "No Debian package: MORVANE_DEBIAN_RELEASE '${release}' is none of ${morvane_debian_releases}")
  elseif(NOT MORVANE_DEBIAN_COMMON AND NOT MORVANE_FIREBIRD_VERSION IN_LIST morvane_debian_${release}_versions)
    message(STATUS "No Debian package: Debian ${release} packages no Firebird ${MORVANE_FIREBIRD_VERSION}; "
      "package for such servers with MORVANE_LINUX_TARBALL=ON")
  else()
    set(deb_version "${PROJECT_VERSION}+deb${morvane_debian_${release}_number}")
    # The packages are native (built from the project's own tree, no Debian
    # revision), so the changelog is changelog.gz.  Its date is
    # SOURCE_DATE_EPOCH's where set (package.sh: the last commit's), so that
    # the same sources make the same package.  These two go into the
    # package only, not into a cmake --install.
    string(TIMESTAMP deb_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    set(release_number ${morvane_debian_${release}_number})
    configure_file(packaging/debian/changelog.in changelog @ONLY)
    execute_process(COMMAND gzip -9nf changelog WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      COMMAND_ERROR_IS_FATAL ANY)
    install(FILES packaging/debian/copyright "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
      DESTINATION share/doc/${debian_package} COMPONENT ${component} EXCLUDE_FROM_ALL)
    # One package of one component.
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_COMPONENTS_ALL ${component})
    set(CPACK_DEBIAN_PACKAGE_NAME ${debian_package})
    set(CPACK_DEBIAN_PACKAGE_VERSION "${deb_version}")
    set(CPACK_DEBIAN_PACKAGE_SOURCE morvane)
    set(CPACK_DEBIAN_PACKAGE_SECTION database)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    if(MORVANE_DEBIAN_COMMON)
      # Nothing built goes in: installing it needs no build.
      set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
      set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE all)
      set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "conditional functions for Firebird - SQL scripts")
      set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${morvane_debian_about}
This package holds what the packages of every Firebird version share: the
scripts in /usr/share/morvane/sql that declare the functions in a
database, drop them, and move a database's legacy declarations onto the
UDR module, and the documentation.")
    else()
      set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
        "conditional functions for Firebird - Firebird ${MORVANE_FIREBIRD_VERSION} modules")
      set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${morvane_debian_about}
This package holds both modules for Firebird ${MORVANE_FIREBIRD_VERSION}, in the folders where
its server and embedded engine look for them.")
      # The engine that loads the modules; ib_util, without which 4.0 and
      # later call no legacy external function; the server that most users
      # run the engine in, and its tools, whose isql-fb runs the scripts
      # (Debian 13's 3.0 server takes 4.0's tools as its own, then fails to
      # set itself up without its isql-fb).
      set(depends "firebird${MORVANE_FIREBIRD_VERSION}-server-core, morvane-common (= ${deb_version})")
      if(MORVANE_FIREBIRD_VERSION VERSION_GREATER_EQUAL 4.0)
        string(APPEND depends ", libib-util")
      endif()
      set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
        "firebird${MORVANE_FIREBIRD_VERSION}-server, firebird${MORVANE_FIREBIRD_VERSION}-utils")
      if(CMAKE_CROSSCOMPILING)
        # dpkg-shlibdeps knows this machine's libraries only: a cross build is
        # given the whole Depends line of the same release's native package,
        # built by the same compiler from the same sources.
        if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
          set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
        else()
          message(FATAL_ERROR "No Debian architecture is known for ${CMAKE_SYSTEM_PROCESSOR}")
        endif()
        set(MORVANE_DEBIAN_DEPENDS "" CACHE STRING
          "A cross-built .deb's Depends line: the native .deb's of the same release (scripts/package.sh sets it)")
        set(CPACK_DEBIAN_PACKAGE_DEPENDS "${MORVANE_DEBIAN_DEPENDS}")
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
      else()
        set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
      endif()
    endif()
  endif()
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)

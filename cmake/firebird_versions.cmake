# Reads firebird-versions.txt, the table of Firebird versions and Debian
# releases, into:
#   morvane_firebird_versions           every version, oldest first
#   morvane_firebird_<V>_tarball        its release tarball's name, or empty
#   morvane_debian_releases             every release, oldest first
#   morvane_debian_<R>_number           12 for bookworm
#   morvane_debian_<R>_version          the newest version R packages
#   morvane_debian_<R>_versions         every version R packages, oldest first
# The rows of older releases and of architectures are the scripts' alone.
# A row's closing udr-only (legacy external functions not called on that
# version) is left out here: the engine tests act on it when they run
# (scripts/firebird.sh sets FIREBIRD_UDR_ONLY).
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../firebird-versions.txt" morvane_rows REGEX "^(debian|firebird) ")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_LIST_DIR}/../firebird-versions.txt")
set(morvane_firebird_versions)
set(morvane_debian_releases)
foreach(row IN LISTS morvane_rows)
  string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
  list(POP_FRONT fields kind name)
  list(REMOVE_ITEM fields udr-only)
  if(kind STREQUAL "debian")
    list(APPEND morvane_debian_releases ${name})
    list(GET fields 0 morvane_debian_${name}_number)
  else()
    list(APPEND morvane_firebird_versions ${name})
    list(POP_FRONT fields source)
    set(morvane_firebird_${name}_tarball "")
    if(source STREQUAL "tarball")
      list(GET fields 0 morvane_firebird_${name}_tarball)
    else()
      foreach(release IN LISTS fields)
        set(morvane_debian_${release}_version ${name})
        list(APPEND morvane_debian_${release}_versions ${name})
      endforeach()
    endif()
  endif()
endforeach()

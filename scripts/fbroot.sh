#!/usr/bin/env bash
# fbroot.sh ROOT [FIREBIRD_CONF_LINE...] - makes ROOT a private Firebird
# root folder: its own firebird.conf and plugins.conf, and the installed
# engine's plugins, character sets, libraries and messages.  The system's
# own firebird.conf is never touched.  Prints the environment that points
# isql-fb, gbak and the server at ROOT, for eval:
#
#   eval "$(UDF_DIR=build UDR_DIR=build scripts/fbroot.sh "$scratch/root")"
#
# Settings, from the environment:
#   UDF_DIR   the one folder legacy external functions are loaded from;
#             unset or empty: legacy external functions are off
#             (UdfAccess = None)
#   UDR_DIR   the folder the UDR engine loads its modules from; unset or
#             empty: the engine's own plugins/udr
#   PORT      a server started on ROOT listens on 127.0.0.1:PORT and keeps
#             its security database in ROOT
#   FIREBIRD_ENGINE_DIR  the engine (by default this machine's Debian
#             release's own, the newest it packages; scripts/firebird.sh
#             sets it for each version)
# Each FIREBIRD_CONF_LINE is added to firebird.conf as it is.  Run again on
# the same ROOT with other settings, it rewrites both files.
set -euo pipefail
unset CDPATH
if [ $# -lt 1 ] || [ -z "$1" ]; then echo "usage: fbroot.sh ROOT [FIREBIRD_CONF_LINE...]" >&2; exit 2; fi
root=$1
shift
if [ -z "${FIREBIRD_ENGINE_DIR:-}" ]; then
  # shellcheck source=firebird_versions.sh
  . "$(dirname "$0")/firebird_versions.sh"
  FIREBIRD_ENGINE_DIR=$(fb_engine_dir "$(fb_release_version "$(fb_host_release)")")
fi
engine=$FIREBIRD_ENGINE_DIR
folder() {  # folder SETTING VALUE: the full path of an existing folder
  [ -d "$2" ] || { echo "fbroot.sh: $1=$2 is no folder" >&2; exit 2; }
  (cd "$2" && pwd)
}
udf_dir=${UDF_DIR:+$(folder UDF_DIR "$UDF_DIR")}
udr_dir=${UDR_DIR:+$(folder UDR_DIR "$UDR_DIR")}
port=${PORT:-}
if [ -n "$port" ] && ! [[ "$port" =~ ^[1-9][0-9]{0,4}$ && "$port" -le 65535 ]]; then
  echo "fbroot.sh: PORT=$port is no port number" >&2
  exit 2
fi

mkdir -p "$root"
root=$(cd "$root" && pwd)
ln -sfn "$engine/lib" "$root/lib"
# The messages belong to the client library: Debian 13's 3.0 has none of
# its own and is reached through 4.0's client, whose file is beside 4.0.
messages=$engine/firebird.msg
if [ ! -e "$messages" ]; then
  for other in "$(dirname "$engine")"/*/firebird.msg; do [ ! -e "$other" ] || messages=$other; done
fi
ln -sfn "$messages" "$root/firebird.msg"
# The engine's provider by its own name: a newer client library looks for
# its own engine by default.
provider=
for plugin in "$engine"/plugins/libEngine[0-9]*.so; do
  [ ! -e "$plugin" ] || provider=$(basename "$plugin" .so)
done
provider=${provider#lib}
# 4.0 refuses engine plugins reached through a symbolic link, and neither
# version finds character sets such as WIN1252 through a linked intl/: both
# are real folders here, of hard links where the disk allows, else copies.
for entry in plugins intl; do
  if [ ! -d "$root/$entry" ]; then
    cp -al "$engine/$entry" "$root/$entry" 2>/dev/null || cp -a "$engine/$entry" "$root/$entry"
  fi
done
rm -f "$root/plugins.conf"
if [ -n "$udr_dir" ]; then
  cat >"$root/plugins.conf" <<CONF
Plugin = UDR {
  Module = \$(dir_plugins)/udr_engine
  Config = UDR_config
}
Config = UDR_config {
  path = $udr_dir
}
CONF
else
  cp "$engine/plugins.conf" "$root/plugins.conf"
fi
{
  [ -z "$provider" ] || echo "Providers = Remote, $provider, Loopback"
  if [ -n "$udf_dir" ]; then
    echo "UdfAccess = Restrict $udf_dir"
  else
    echo "UdfAccess = None"
  fi
  if [ -n "$port" ]; then
    echo "RemoteServicePort = $port"
    echo "RemoteBindAddress = 127.0.0.1"
    echo "SecurityDatabase = $root/security.fdb"
    echo "AuthServer = Srp"
    echo "AuthClient = Srp"
    echo "UserManager = Srp"
    echo "WireCrypt = Enabled"
  fi
  for line in "$@"; do echo "$line"; done
} >"$root/firebird.conf"
mkdir -p "$root/lock" "$root/tmp"
printf 'export FIREBIRD=%q FIREBIRD_LOCK=%q FIREBIRD_TMP=%q\n' "$root" "$root/lock" "$root/tmp"

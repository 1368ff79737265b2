#!/usr/bin/env bash
# fbroot.sh ROOT MODULE_DIR [PORT] - makes ROOT a private Firebird root
# folder: its own firebird.conf, which lets the engine load external
# functions from MODULE_DIR only, and the installed engine's plugins,
# character sets, libraries and messages.  The system's own firebird.conf is
# never touched.  FIREBIRD_ENGINE_DIR names the engine (Debian's 3.0 by
# default; /usr/lib/x86_64-linux-gnu/firebird/4.0 for 4.0).  With PORT, a server started on this root listens on
# 127.0.0.1:PORT and keeps its security database and lock files in ROOT.
# With UDR_DIR set, the UDR engine loads its modules from that folder, and
# legacy external functions are switched off (UdfAccess = None).
set -euo pipefail
root=$1
module_dir=$(cd "$2" && pwd)
port=${3:-}
engine=${FIREBIRD_ENGINE_DIR:-/usr/lib/x86_64-linux-gnu/firebird/3.0}

mkdir -p "$root"
root=$(cd "$root" && pwd)
for entry in lib firebird.msg plugins.conf; do
  ln -sfn "$engine/$entry" "$root/$entry"
done
# 4.0 refuses engine plugins reached through a symbolic link, and neither
# version finds character sets such as WIN1252 through a linked intl/: both
# are real folders here, of hard links where the disk allows, else copies.
for entry in plugins intl; do
  rm -rf "${root:?}/$entry"
  cp -al "$engine/$entry" "$root/$entry" 2>/dev/null || cp -a "$engine/$entry" "$root/$entry"
done
if [ -n "${UDR_DIR:-}" ]; then
  rm "$root/plugins.conf"
  cat >"$root/plugins.conf" <<CONF
Plugin = UDR {
  Module = \$(dir_plugins)/udr_engine
  Config = UDR_config
}
Config = UDR_config {
  path = $(cd "$UDR_DIR" && pwd)
}
CONF
fi
{
  if [ -n "${UDR_DIR:-}" ]; then
    echo "UdfAccess = None"
  else
    echo "UdfAccess = Restrict $module_dir"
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
} >"$root/firebird.conf"
mkdir -p "$root/lock"

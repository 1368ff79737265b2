# tarball_server.sh - sourced by the tests of the Linux tarball: the server
# that Firebird's installer set up in /opt/firebird, run as the installer
# runs it (as the user firebird, through the init script it installed where
# no systemd runs; under systemd, systemctl start|restart|stop firebird).
#   server start|restart|stop   # start and restart return once it answers
# ISC_USER and ISC_PASSWORD must be set: the wait asks the server for its
# version through its service manager.
server() {
  /etc/init.d/firebird "$1" >/tmp/firebird-init.log 2>&1 || { cat /tmp/firebird-init.log; return 1; }
  [ "$1" != stop ] || return 0
  for _ in $(seq 1 150); do
    /opt/firebird/bin/fbsvcmgr localhost:service_mgr info_server_version >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "the server did not answer within 30 s of $1"
  cat /tmp/firebird-init.log /opt/firebird/firebird.log 2>/dev/null | tail -20
  return 1
}

# server.sh - sourced by the tests that start a real Firebird server: a free
# loopback port, a SYSDBA password made for one run, and starting and
# stopping the server.
#   . tests/server.sh
#   port=$(free_port)
#   one_run_password              # exports ISC_USER and ISC_PASSWORD
#   start_server SERVER LOG PORT  # sets server_pid; returns once it listens
#   stop_server                   # safe in an EXIT trap, and when none runs
server_pid=

# A free loopback port away from the default 3050.
free_port() {
  local candidate
  for _ in $(seq 1 50); do
    candidate=$((20000 + RANDOM % 20000))
    if [ -z "$(ss -Hltn "sport = :$candidate" 2>/dev/null)" ]; then
      echo "$candidate"
      return 0
    fi
  done
  echo "no free port found" >&2
  return 1
}

# Passed to isql and the clients through the environment only.
one_run_password() {
  ISC_USER=SYSDBA
  ISC_PASSWORD=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  export ISC_USER ISC_PASSWORD
}

start_server() {  # start_server SERVER LOG PORT
  "$1" >"$2" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 150); do
    [ -n "$(ss -Hltn "sport = :$3" 2>/dev/null)" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || { echo "server exited"; cat "$2"; return 1; }
    sleep 0.2
  done
  echo "server did not listen on port $3 within 30 s"
  cat "$2"
  return 1
}

stop_server() {
  [ -n "$server_pid" ] || return 0
  if kill -0 "$server_pid" 2>/dev/null; then
    # The server may linger in its shutdown; give it five seconds.
    kill "$server_pid"
    for _ in $(seq 1 50); do
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$server_pid" 2>/dev/null || true
  fi
  wait "$server_pid" 2>/dev/null || true
  server_pid=
}

# shellcheck shell=bash
# A time-stamp server on 127.0.0.1 for the signing tests. Sourced.
#
#   tsa_start DIR   makes a throwaway time-stamping certificate in DIR and starts
#                   tsa_responder.py; sets tsa_url (the server, no trailing
#                   slash), tsa_cert (the certificate to verify stamps with)
#   tsa_stop        ends the server (safe to call when none runs)
tsa_pid=""

tsa_start() {
    local dir="$1"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Fendrel test time stamps" \
        -addext "keyUsage=critical,digitalSignature,nonRepudiation" \
        -addext "extendedKeyUsage=critical,timeStamping" \
        -keyout "$dir/tsa-key.pem" -out "$dir/tsa-cert.pem" 2>/dev/null
    echo 01 > "$dir/tsa-serial"
    cat > "$dir/tsa.cnf" <<CNF
[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = $dir/tsa-serial
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
CNF
    rm -f "$dir/tsa-port"
    python3 "$(dirname "${BASH_SOURCE[0]}")/tsa_responder.py" "$dir" "$dir/tsa-port" >/dev/null 2>"$dir/tsa.log" &
    tsa_pid=$!
    local _
    for _ in $(seq 1 100); do
        [ -s "$dir/tsa-port" ] && break
        kill -0 "$tsa_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$dir/tsa-port" ]; then
        cat "$dir/tsa.log" >&2
        echo "tsa: the time-stamp server did not start" >&2
        return 1
    fi
    tsa_url="http://127.0.0.1:$(cat "$dir/tsa-port")"
    tsa_cert="$dir/tsa-cert.pem"
}

tsa_stop() {
    if [ -n "$tsa_pid" ]; then
        kill "$tsa_pid" 2>/dev/null || true
        wait "$tsa_pid" 2>/dev/null || true
        tsa_pid=""
    fi
}

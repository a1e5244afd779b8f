# shellcheck shell=bash
# Code signing of the release's files with osslsigncode. Sourced by
# scripts/release; tests/release/sign_test.sh signs small files with it.
#
#   signing_setup    reads the FENDREL_SIGN_* variables (scripts/release lists
#                    them); returns non-zero, saying why, on a bad setting
#   sign FILE        signs FILE in place; does nothing without a certificate
#   signing_cleanup  removes the private copies of the material (on exit)
#
# After signing_setup, sign_args is empty when there is nothing to sign, and
# sign_stamped says whether signatures get an RFC 3161 time stamp.
sign_args=()
sign_stamped=false
sign_secrets=""
sign_timeout=120

signing_cleanup() { if [ -n "$sign_secrets" ]; then rm -rf "$sign_secrets"; fi; }

# Signing material: a file name, or the text itself (a CI secret), written to
# a private temporary folder. Nothing of it is ever printed.
_signing_material() {  # _signing_material NAME VALUE: prints a file that holds VALUE
    if [[ "$2" == -----BEGIN* ]]; then
        (umask 077 && printf '%s\n' "$2" > "$sign_secrets/$1")
        echo "$sign_secrets/$1"
    elif [ -f "$2" ]; then
        echo "$2"
    else
        echo "release: $1 is neither a file nor PEM text" >&2
        return 1
    fi
}

signing_setup() {
    sign_args=()
    sign_stamped=false
    [ -n "${FENDREL_SIGN_CERT:-}" ] || [ -n "${FENDREL_SIGN_KEY:-}" ] || return 0
    if [ -z "${FENDREL_SIGN_CERT:-}" ] || [ -z "${FENDREL_SIGN_KEY:-}" ]; then
        echo "release: FENDREL_SIGN_CERT and FENDREL_SIGN_KEY go together" >&2
        return 2
    fi
    # Several servers may be given: osslsigncode tries them in turn.
    local urls url
    read -ra urls <<<"${FENDREL_SIGN_TIMESTAMP_URL:-}"
    for url in "${urls[@]}"; do
        if [[ "$url" != http://* && "$url" != https://* ]]; then
            echo "release: FENDREL_SIGN_TIMESTAMP_URL: '$url' is not an http or https URL" >&2
            return 2
        fi
    done
    sign_timeout="${FENDREL_SIGN_TIMESTAMP_TIMEOUT:-120}"
    if ! [[ "$sign_timeout" =~ ^[1-9][0-9]*$ ]]; then
        echo "release: FENDREL_SIGN_TIMESTAMP_TIMEOUT must be a number of seconds" >&2
        return 2
    fi
    sign_secrets="$(umask 077 && mktemp -d)"
    local cert key
    cert="$(_signing_material FENDREL_SIGN_CERT "$FENDREL_SIGN_CERT")" || return 1
    key="$(_signing_material FENDREL_SIGN_KEY "$FENDREL_SIGN_KEY")" || return 1
    sign_args=(-certs "$cert" -key "$key" -h sha256 -n Fendrel)
    if [ -n "${FENDREL_SIGN_PASS:-}" ]; then
        (umask 077 && printf '%s' "$FENDREL_SIGN_PASS" > "$sign_secrets/pass")
        sign_args+=(-readpass "$sign_secrets/pass")
    fi
    for url in "${urls[@]}"; do sign_args+=(-ts "$url"); done
    if [ ${#urls[@]} -gt 0 ]; then sign_stamped=true; fi
}

sign() {  # sign FILE: signs FILE in place (when there is a certificate)
    [ ${#sign_args[@]} -gt 0 ] || return 0
    rm -f "$1.signed"
    # osslsigncode waits without limit for a time-stamp server that accepts
    # the connection and never answers; a release must not hang on one.
    local run=(osslsigncode) rc=0
    if [ "$sign_stamped" = true ]; then run=(timeout "$sign_timeout" osslsigncode); fi
    "${run[@]}" sign "${sign_args[@]}" -in "$1" -out "$1.signed" >/dev/null || rc=$?
    if [ $rc -ne 0 ]; then
        rm -f "$1.signed"
        if [ $rc -eq 124 ] && [ "$sign_stamped" = true ]; then
            echo "release: signing $(basename "$1") failed: no time stamp within $sign_timeout s" >&2
        else
            echo "release: signing $(basename "$1") failed" >&2
        fi
        return 1
    fi
    mv -f "$1.signed" "$1"
}

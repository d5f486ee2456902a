#!/usr/bin/env python3
"""Runs a test program against a local imitation of the NTA's download sites:
makes the editions with the build's generators (through the build's emulator,
Wine, for a Windows build), the certificates of the HTTPS servers, starts
nta_sites.py on 127.0.0.1, runs the program with the servers' addresses in its
environment, then stops the server by its process id and judges it (a request
that failed inside the server fails the test too).

  with_nta_sites.py --nta-generator G --invoice-generator G [--emulator RUNNER]
                    [--corporate-rows N --invoice-rows N --months YYYY-MM,...] -- PROGRAM [ARGS...]

(the last three for a benchmark: editions of those months, of that many rows)

The program finds: PELINOR_TEST_CORPORATE_SITE, PELINOR_TEST_INVOICE_SITE (http),
PELINOR_TEST_SELF_SIGNED_SITE (https, a certificate nobody trusts),
PELINOR_TEST_TRUSTED_SITE (https://localhost, a certificate of the test CA, whose
file is PELINOR_TEST_CA: trusted by a Linux test that asks for it alone),
PELINOR_TEST_PROXY (a CONNECT proxy)."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_editions  # noqa: E402


def make_certificates(folder):
    """self-signed.pem: a certificate for 127.0.0.1 and localhost signed by
    itself; trusted.pem: one for localhost alone, signed by the test CA."""
    def openssl(*args):
        subprocess.run(["openssl"] + list(args), check=True, cwd=folder, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
            "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", "self-key.pem", "-out", "self-cert.pem")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Pelinor test CA",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign",
            "-keyout", "ca-key.pem", "-out", "ca.pem")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout", "server-key.pem",
            "-out", "server.csr")
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca-key.pem", "-CAcreateserial",
            "-days", "2", "-extfile", "server.ext", "-out", "server-cert.pem")
    for name, parts in [("self-signed.pem", ["self-cert.pem", "self-key.pem"]),
                        ("trusted.pem", ["server-cert.pem", "server-key.pem"])]:
        with open(os.path.join(folder, name), "w") as out:
            for part in parts:
                with open(os.path.join(folder, part)) as f:
                    out.write(f.read())


def wait_for_ports(path, server):
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        if os.path.exists(path):
            with open(path) as f:
                return dict((line.split()[0], int(line.split()[1])) for line in f if line.strip())
        if server.poll() is not None:
            sys.exit("with_nta_sites: the server ended before it listened (status %d)" % server.returncode)
        time.sleep(0.05)
    sys.exit("with_nta_sites: the server did not listen within two minutes")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nta-generator", required=True)
    parser.add_argument("--invoice-generator", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--corporate-rows", type=int, default=make_editions.CORPORATE_ROWS)
    parser.add_argument("--invoice-rows", type=int, default=make_editions.INVOICE_ROWS)
    parser.add_argument("--months", default="")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    work = tempfile.mkdtemp(prefix="pelinor-sites-")
    server = None
    status = 1
    try:
        editions = os.path.join(work, "editions")
        months = [tuple(int(p) for p in m.split("-")) for m in args.months.split(",")] if args.months \
            else make_editions.MONTHS
        make_editions.make_editions(editions, os.path.abspath(args.nta_generator),
                                    os.path.abspath(args.invoice_generator), args.emulator or None,
                                    args.corporate_rows, args.invoice_rows, months)
        certificates = os.path.join(work, "certificates")
        os.makedirs(certificates)
        make_certificates(certificates)
        ports_file = os.path.join(work, "ports")
        server = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                "nta_sites.py"),
                                   "--editions", editions, "--certificates", certificates, "--ports", ports_file])
        ports = wait_for_ports(ports_file, server)
        env = dict(os.environ)
        env.update({
            "PELINOR_TEST_CORPORATE_SITE": "http://127.0.0.1:%d" % ports["corporate"],
            "PELINOR_TEST_INVOICE_SITE": "http://127.0.0.1:%d" % ports["invoice"],
            "PELINOR_TEST_SELF_SIGNED_SITE": "https://127.0.0.1:%d" % ports["self-signed"],
            "PELINOR_TEST_TRUSTED_SITE": "https://localhost:%d" % ports["trusted"],
            "PELINOR_TEST_CA": os.path.join(certificates, "ca.pem"),
            "PELINOR_TEST_PROXY": "http://127.0.0.1:%d" % ports["proxy"],
        })
        for name in ("HTTPS_PROXY", "https_proxy", "NO_PROXY", "no_proxy", "HTTP_PROXY", "http_proxy", "ALL_PROXY",
                     "all_proxy"):
            env.pop(name, None)  # the tests set their own
        status = subprocess.run(command, env=env).returncode
    finally:
        if server is not None:
            # Stopped by its process id, and judged by how it ended.
            server.send_signal(signal.SIGTERM)
            try:
                server_status = server.wait(timeout=60)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
                server_status = "killed: it did not stop"
            if server_status != 0:
                print("with_nta_sites: the server failed (%s)" % server_status, file=sys.stderr)
                status = status or 1
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(status)


if __name__ == "__main__":
    main()

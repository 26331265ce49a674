#!/usr/bin/python3
"""A fake QWK BBS on 127.0.0.1 for the network tests: Synchronet's HTTP service
(/qwk.ssjs) or its FTP service (pyftpdlib), BinktermPHP's /qwk/download and /qwk/upload,
or the ViSiON/3 QWK API over HTTPS with a
self-signed certificate made here, serving a QWK packet it builds itself.

Usage: fake_bbs.py KIND ID USER PASSWORD MODE LOG
  KIND   synchronet-http | synchronet-ftp | binkterm-http | vision3-api |
         synchronet-ftps (the FTP service with AUTH TLS required on the control and
         the data connections, each data connection resuming the control connection's
         TLS session; a self-signed certificate made here)
  MODE   ok | nonew | cut:N (send N bytes of the packet, then drop the line) | rep409 |
         slow (answer the download after 1.5 seconds) | hang (after 30 seconds) |
         packing (ftp: answer RETR after 2.5 seconds) | stall (send 100 bytes, then
         nothing) | expired (vision3: the first packet call says 401) | limited (vision3:
         the first packet call says 429, Retry-After: 1) | wrongbbs (vision3) |
         refused (binkterm: the upload answered with success false and its errors) |
         junk (the packet served is no zip) | slowrep (synchronet-http: answer a reply
         packet after 1.5 seconds)
  LOG    every request is appended as one line: "LOGIN" (vision3; ftp: the password
         given), "GET", "CONFIRM <n>", "REP <n>"
The chosen port is printed on the first line of standard output, for vision3-api and
synchronet-ftps followed by a blank and the certificate's pinned key (sha256//<base64>).
The server ends by itself after 60 seconds, so a test that dies never leaves it behind."""
import base64, io, logging, os, socket, sys, threading, time, zipfile

KIND, BBS_ID, USER, PASSWORD, MODE, LOG = sys.argv[1:7]
UPLOAD = LOG + ".rep"


def log(line):
    with open(LOG, "a") as f:
        f.write(line + "\n")


def field(text, size):
    return text.encode("latin-1")[:size].ljust(size, b" ")


def message(number, conference, to, sender, subject, text):
    body = text.encode("latin-1").replace(b"\n", b"\xe3")
    blocks = (len(body) + 127) // 128
    head = (b" " + field(str(number), 7) + field("12-24-26", 8) + field("18:05", 5) +
            field(to, 25) + field(sender, 25) + field(subject, 25) + b" " * 12 +
            field("", 8) + field(str(blocks + 1), 6) + b"\xe1" +
            bytes([conference & 0xFF, conference >> 8]) + b"  " + b" ")
    assert len(head) == 128
    return head + body.ljust(blocks * 128, b" ")


def packet():
    control = "\r\n".join([
        "Fake BBS", "Town", "000-000-0000", "Sysop", "00000," + BBS_ID,
        "12-24-2026,18:00:00", "JOHN DOE", "", "0", "0", "1",
        "0", "Main Board", "1234", "A Conference Name Well Beyond Fifteen", ""])
    messages = b"Produced by a fake BBS".ljust(128, b" ")
    messages += message(1234567, 0, "JOHN DOE", "SYSOP", "Welcome aboard", "Hello John.\n")
    messages += message(1234568, 1234, "ALL", "A POSTER WITH A VERY LONG NAME",
                        "A subject line that is longer than twenty-five", "Caf\x82 text\n")
    messages += message(12345678, 1234, "JOHN DOE", "SOMEONE", "Re: eight digits",
                        "@MSGID: 1:2/3 4567abcd\nKludge above.\n" + "x" * 300 + "\n")
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("CONTROL.DAT", control)
        z.writestr("MESSAGES.DAT", messages)
    return out.getvalue()


PACKET = b"This is no zip archive, only text.\r\n" * 8 if MODE == "junk" else packet()
CUT = int(MODE.split(":")[1]) if MODE.startswith("cut:") else None


def serve_http():
    import json
    from http.server import BaseHTTPRequestHandler, HTTPServer

    binkterm = KIND == "binkterm-http"
    packet_path = "/qwk/download" if binkterm else "/qwk.ssjs"

    expected = "Basic " + base64.b64encode((USER + ":" + PASSWORD).encode()).decode()

    class Handler(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def answer(self, code, body=b""):
            self.send_response(code)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def authorised(self):
            if self.headers.get("Authorization") == expected:
                return True
            self.answer(401 if binkterm else 403, b"Must auth first")
            return False

        def do_GET(self):
            if self.path != packet_path:
                return self.answer(404)
            if not self.authorised():
                return
            log("GET")
            if MODE == "nonew":
                return self.answer(204)
            if MODE in ("slow", "hang"):
                time.sleep(1.5 if MODE == "slow" else 30)
            if MODE == "stall":
                self.send_response(200)
                self.send_header("Content-Length", str(len(PACKET)))
                self.end_headers()
                self.wfile.write(PACKET[:100])
                self.wfile.flush()
                time.sleep(30)
                return
            if CUT is not None:
                self.send_response(200)
                self.send_header("Content-Length", str(len(PACKET)))
                self.end_headers()
                self.wfile.write(PACKET[:CUT])
                self.wfile.flush()
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            self.answer(200, PACKET)

        def do_POST(self):
            if not self.authorised():
                return
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            if binkterm:
                if self.path != "/qwk/upload":
                    return self.answer(404)
                log("REP %d %s" % (len(body), self.headers.get("X-File-Name")))
                with open(UPLOAD, "wb") as f:
                    f.write(body)
                answer = {"success": True, "imported": 2, "skipped": 1, "errors": []}
                if MODE == "refused":
                    answer = {"success": False, "imported": 0, "skipped": 0,
                              "errors": ["Conference 9 unknown", "No download before this"]}
                return self.answer(200, json.dumps(answer).encode())
            if "received=" in self.path:
                got = self.path.split("received=")[1]
                log("CONFIRM " + got)
                if self.headers.get("Content-Length") != "0":
                    return self.answer(400, b"a confirmation has an empty body")
                return self.answer(200 if got == str(len(PACKET)) else 400)
            log("REP %d" % len(body))
            if MODE == "slowrep":
                time.sleep(1.5)  # the server takes the replies in before it answers
            if MODE == "rep409":
                return self.answer(409, b"REP packet already pending")
            with open(UPLOAD, "wb") as f:
                f.write(body)
            self.answer(200)

    server = HTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


def serve_ftp():
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    tls = KIND == "synchronet-ftps"
    if tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler as FTPHandler

        class TlsData(TLS_DTPHandler):
            # pyftpdlib closes a data connection that has something to read before its
            # transfer command, taking it for one the client dropped; but a client starts
            # the TLS handshake on it as soon as it connects (curl does).
            def readable(self):
                return self._ssl_accepting or TLS_DTPHandler.readable(self)

            # As vsftpd does by default (require_ssl_reuse), a data connection must resume
            # the control connection's TLS session: proof that it comes from the client
            # that logged in.
            def handle_ssl_established(self):
                from OpenSSL._util import lib
                if not lib.SSL_session_reused(self.socket._ssl):
                    self.cmd_channel.respond("522 SSL connection failed: session reuse required")
                    self.close()

    home = LOG + ".ftp"
    os.makedirs(home, exist_ok=True)
    name = BBS_ID.lower() + ".qwk"
    with open(os.path.join(home, name), "wb") as f:
        f.write(PACKET)
    authorizer = DummyAuthorizer()
    authorizer.add_user(USER, PASSWORD, home, perm="elrw")

    class Handler(FTPHandler):
        def ftp_AUTH(self, line):
            log("AUTH " + line.upper())  # which the client asks for first
            return FTPHandler.ftp_AUTH(self, line)

        def ftp_PASS(self, line):
            log("LOGIN")
            return FTPHandler.ftp_PASS(self, line)

        def ftp_RETR(self, file):
            log("GET")
            if MODE == "nonew":
                return self.respond("550 No QWK packet created (no new messages)")
            if MODE == "packing":
                time.sleep(2.5)  # the server builds the packet before it answers
            return FTPHandler.ftp_RETR(self, file)

        def on_file_received(self, file):
            data = open(file, "rb").read()
            log("REP %d" % len(data))
            with open(UPLOAD, "wb") as f:
                f.write(data)

    logging.basicConfig(level=logging.ERROR)
    Handler.authorizer = authorizer
    pin = ""
    if tls:
        Handler.certfile, pin = certificate()
        Handler.tls_control_required = Handler.tls_data_required = True
        Handler.dtp_handler = TlsData
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(str(server.address[1]) + (" " + pin if tls else ""), flush=True)
    server.serve_forever()


def certificate():
    """A self-signed certificate for localhost: the PEM file of key and certificate, and
    the pinned key of its public key."""
    import hashlib
    from OpenSSL import crypto

    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.get_subject().CN = "localhost"
    cert.set_serial_number(1)
    cert.gmtime_adj_notBefore(-60)
    cert.gmtime_adj_notAfter(3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.sign(key, "sha256")
    pem = LOG + ".pem"
    with open(pem, "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    spki = crypto.dump_publickey(crypto.FILETYPE_ASN1, key)
    return pem, "sha256//" + base64.b64encode(hashlib.sha256(spki).digest()).decode()


def serve_vision3():
    import json, ssl
    from http.server import BaseHTTPRequestHandler, HTTPServer

    pem, pin = certificate()
    state = {"tokens": set(), "first": True}

    class Handler(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def answer(self, code, body=b"", headers=()):
            self.send_response(code)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def usable(self):
            if not self.headers.get("X-V3-Client"):
                self.answer(404)
                return False
            return True

        def bearer(self):
            token = self.headers.get("Authorization", "")[len("Bearer "):]
            if token in state["tokens"]:
                return True
            self.answer(401)
            return False

        def do_GET(self):
            if not self.usable() or not self.bearer():
                return
            log("GET")
            if state["first"] and MODE in ("expired", "limited"):
                state["first"] = False
                if MODE == "expired":
                    state["tokens"].clear()
                    return self.answer(401)
                state["limited_until"] = time.monotonic() + 1
                return self.answer(429, b"", [("Retry-After", "1")])
            if time.monotonic() < state.get("limited_until", 0):
                log("TOO SOON")  # as a rate limit does, a call before Retry-After is refused
                return self.answer(429, b"", [("Retry-After", "1")])
            if MODE == "nonew":
                return self.answer(204)
            if MODE == "slow":
                time.sleep(1.5)  # the packet is built before it is sent
            self.answer(200, PACKET, [("Content-Type", "application/zip"),
                                      ("X-QWK-Messages", "3")])

        def do_POST(self):
            if not self.usable():
                return
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if self.path.endswith("/login"):
                log("LOGIN")
                who = json.loads(body)
                if who.get("handle") != USER or who.get("password") != PASSWORD:
                    return self.answer(401)
                token = "t%d" % len(state["tokens"])
                state["tokens"].add(token)
                return self.answer(200, json.dumps({"token": token, "expiresAt": 0}).encode())
            if not self.bearer():
                return
            log("REP %d" % len(body))
            with open(UPLOAD, "wb") as f:
                f.write(body)
            answer = {"posted": 2, "skipped": 0, "duplicate": 1, "wrongBBS": MODE == "wrongbbs"}
            self.answer(200, json.dumps(answer).encode())

    server = HTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(pem)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], pin, flush=True)
    server.serve_forever()


threading.Timer(60, lambda: os._exit(0)).start()
{"synchronet-http": serve_http, "binkterm-http": serve_http, "synchronet-ftp": serve_ftp,
 "synchronet-ftps": serve_ftp, "vision3-api": serve_vision3}[KIND]()

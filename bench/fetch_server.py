#!/usr/bin/python3
"""The fetch benchmark's server on 127.0.0.1: serves one packet file as a BBS does, to
the curl program and to the reader alike, as fast as the kernel can (sendfile), so that
the clients are what is measured.

Usage: fetch_server.py KIND FILE USER PASSWORD
  KIND  http  Synchronet's /qwk.ssjs: HTTP Basic checked ("403 Must auth first"
              without it), the file with its Content-Length; any other path is a 404
        ftp   an FTP server (pyftpdlib) whose root holds FILE under its own name
The chosen port is printed on the first line of standard output. The server ends on
SIGTERM, or by itself after 30 minutes, so that a benchmark that dies never leaves it
behind."""
import base64, logging, os, sys, threading

KIND, FILE, USER, PASSWORD = sys.argv[1:5]


def serve_http():
    from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

    expected = "Basic " + base64.b64encode((USER + ":" + PASSWORD).encode()).decode()
    size = os.path.getsize(FILE)

    class Handler(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            if self.path != "/qwk.ssjs":
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if self.headers.get("Authorization") != expected:
                self.send_response(403)
                self.send_header("Content-Length", "17")
                self.end_headers()
                self.wfile.write(b"Must auth first\r\n")
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.flush()
            with open(FILE, "rb") as f:
                self.connection.sendfile(f)

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


def serve_ftp():
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user(USER, PASSWORD, os.path.dirname(os.path.abspath(FILE)), perm="elr")
    FTPHandler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), FTPHandler)
    print(server.address[1], flush=True)
    server.serve_forever()


threading.Timer(1800, lambda: os._exit(0)).start()
{"http": serve_http, "ftp": serve_ftp}[KIND]()

#!/usr/bin/python3
"""A small web server for the download tests, on 127.0.0.1 only.

Serves a tree of device files under /files/devices/ with table listings in the style of a
common web server (sort links "?C=N;O=D" in the header, an absolute parent link, the link in
cell 2 and "2023-05-01 10:20  " in cell 3). A folder holding "listing.html" answers with that
file verbatim instead. Paths that misbehave on purpose:

  /stock/<path>         the folder's listing as Python's own http.server writes it
  /size/N               N bytes with a length
  /nolength/N           N bytes without a length (connection closed at the end)
  /cut/N                announces N bytes, sends half of them, closes
  /drip/N/MS            N bytes with a length, 1024 at a time every MS milliseconds
  /hang                 reads the request and never answers
  /status/N             status N with a short body
  /auth                 401 with a WWW-Authenticate challenge
  /redirect?to=URL      302 to URL
  /loop                 302 to itself
  /slow/files/<path>    as /files/<path>; a file's answer comes after a pause of 1.5 s

Prints "ready port=N" once it listens. With --https DIR it makes a self-signed certificate
for 127.0.0.1 with openssl in DIR (cert.pem, key.pem) and speaks TLS.
"""
import argparse
import html
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, SimpleHTTPRequestHandler, ThreadingHTTPServer

DATE = "2023-05-01 10:20  "


def pattern(n):
    return bytes(i % 251 for i in range(n))


def make_tree(root):
    devices = os.path.join(root, "files", "devices")
    files = {
        "kvq2": ["a_1.0.vrn-kvq2", "kvq2Changelog.td"],
        "kvq10": ["kvq10Manual.pdf", "fw_10.bin"],
        "kvq16": ["p_1.9.vrn-kvq16", "p_1.10.vrn-kvq16", "b.VRN-kvq16", "a.vrn", "a.txt",
                  "x.vrn-kvq16.bak", "fw_2_1.bin", "tools.package", "kvq16Changelog.td",
                  "kvq16Manual.pdf"],
    }
    for folder, names in files.items():
        os.makedirs(os.path.join(devices, folder), exist_ok=True)
        for name in names:
            path = os.path.join(devices, folder, name)
            if name.endswith(".td"):
                data = ("## 1.1 release\nfixed **things**\n## 1.2-beta release\ntrying\n").encode()
            else:
                data = (name + "\n").encode() + pattern(3000 + len(name))
            with open(path, "wb") as f:
                f.write(data)
    os.makedirs(os.path.join(devices, "kvq16", "sub"), exist_ok=True)


def table_listing(url_path, folder):
    rows = ['<tr><th valign="top"><img src="/icons/blank.gif" alt="[ICO]"></th>'
            '<th><a href="?C=N;O=D">Name</a></th><th><a href="?C=M;O=A">Last modified</a></th>'
            '<th><a href="?C=S;O=A">Size</a></th></tr>',
            '<tr><th colspan="4"><hr></th></tr>']
    parent = url_path.rstrip("/").rsplit("/", 1)[0] + "/"
    rows.append('<tr><td valign="top"><img src="/icons/back.gif" alt="[PARENTDIR]"></td>'
                '<td><a href="%s">Parent Directory</a></td><td>&nbsp;</td><td align="right">  - </td></tr>'
                % html.escape(parent, quote=True))
    for name in sorted(os.listdir(folder)):
        full = os.path.join(folder, name)
        shown = name + ("/" if os.path.isdir(full) else "")
        size = "  - " if os.path.isdir(full) else "%dK" % (os.path.getsize(full) // 1024 + 1)
        rows.append('<tr><td valign="top"><img src="/icons/unknown.gif" alt="[   ]"></td>'
                    '<td><a href="%s">%s</a></td><td align="right">%s</td><td align="right">%s</td></tr>'
                    % (urllib.parse.quote(shown), html.escape(shown), DATE, size))
    return ("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\n<html>\n <head>\n"
            "  <title>Index of %s</title>\n </head>\n <body>\n<h1>Index of %s</h1>\n  <table>\n"
            % (html.escape(url_path), html.escape(url_path)) + "\n".join(rows) +
            "\n</table>\n</body></html>\n").encode()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, fmt, *args):
        pass

    def answer(self, status, body, headers=(), length=True):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        if not length:
            self.close_connection = True

    def do_GET(self):
        parsed = urllib.parse.urlsplit(self.path)
        path = parsed.path
        parts = path.strip("/").split("/")
        try:
            if parts[0] == "size":
                return self.answer(200, pattern(int(parts[1])))
            if parts[0] == "nolength":
                return self.answer(200, pattern(int(parts[1])), length=False)
            if parts[0] == "cut":
                n = int(parts[1])
                self.send_response(200)
                self.send_header("Content-Length", str(n))
                self.end_headers()
                self.wfile.write(pattern(n // 2))
                self.wfile.flush()
                self.close_connection = True
                return
            if parts[0] == "drip":
                n, ms = int(parts[1]), int(parts[2])
                self.send_response(200)
                self.send_header("Content-Length", str(n))
                self.end_headers()
                data = pattern(n)
                for i in range(0, n, 1024):
                    self.wfile.write(data[i:i + 1024])
                    self.wfile.flush()
                    time.sleep(ms / 1000.0)
                return
            if parts[0] == "hang":
                time.sleep(3600)
                return
            if parts[0] == "status":
                return self.answer(int(parts[1]), b"status page\n")
            if parts[0] == "auth":
                return self.answer(401, b"login\n", [("WWW-Authenticate", 'Basic realm="x"')])
            if parts[0] == "redirect":
                to = urllib.parse.parse_qs(parsed.query).get("to", ["/"])[0]
                return self.answer(302, b"", [("Location", to)])
            if parts[0] == "loop":
                return self.answer(302, b"", [("Location", "/loop")])
            if parts[0] == "stock":
                folder = os.path.join(self.root, *parts[1:])
                listing = SimpleHTTPRequestHandler.list_directory(self, folder)
                if listing:
                    self.wfile.write(listing.read())
                return
            slow = parts[0] == "slow"
            if slow:
                path = path[len("/slow"):]
                parts = parts[1:] or [""]
            if parts[0] == "files":
                local = os.path.join(self.root, *[urllib.parse.unquote(p) for p in path.strip("/").split("/")])
                if slow and os.path.isfile(local):
                    time.sleep(1.5)
                if os.path.isdir(local):
                    if not path.endswith("/"):
                        return self.answer(301, b"", [("Location", path + "/")])
                    own = os.path.join(local, "listing.html")
                    if os.path.exists(own):
                        with open(own, "rb") as f:
                            return self.answer(200, f.read(), [("Content-Type", "text/html")])
                    return self.answer(200, table_listing(path, local), [("Content-Type", "text/html")])
                if os.path.isfile(local):
                    with open(local, "rb") as f:
                        return self.answer(200, f.read())
            return self.answer(404, b"not found\n")
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--https", default="")
    args = parser.parse_args()
    make_tree(args.root)
    Handler.root = args.root
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.https:
        cert = os.path.join(args.https, "cert.pem")
        key = os.path.join(args.https, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                        "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("ready port=%d" % server.server_address[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()

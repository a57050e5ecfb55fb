#!/usr/bin/env python3
"""Serves a built web page folder with the headers the game needs.

    serve.py DIR [--host 127.0.0.1] [--port 8080] [--cert FILE --key FILE] [--ready FILE]

Cross-origin isolation (the game's threads need it) and the WebAssembly type; gzip for clients that take
it, so the transfer is what a static host with compression would send. --ready writes the port in use to
FILE once the server listens (port 0 picks a free one), for tests. --cert and --key serve over HTTPS: a
browser isolates (and so runs) the page only over HTTPS or from localhost.
"""
import argparse
import functools
import gzip
import http.server
import io
import os
import ssl
import sys

HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
}
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest", ".txt", ".json")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }
    gzipped = {}  # path -> (mtime, bytes)

    def end_headers(self):
        for name, value in HEADERS.items():
            self.send_header(name, value)
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (wants_gzip and path.endswith(COMPRESSED) and os.path.isfile(path)):
            return super().send_head()
        body = self.compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def compressed(self, path):
        mtime = os.path.getmtime(path)
        hit = self.gzipped.get(path)
        if hit and hit[0] == mtime:
            return hit[1]
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=9, mtime=0)
        self.gzipped[path] = (mtime, body)
        return body

    def log_message(self, format, *args):
        if os.environ.get("MUMBO_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--cert", help="certificate (PEM) for HTTPS")
    parser.add_argument("--key", help="its private key (PEM)")
    parser.add_argument("--ready", help="write the port to this file once listening")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve.py: no index.html in {args.dir}: build the page first (tools/web.sh build DIR)")
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    scheme = "http"
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    port = server.server_address[1]
    if args.ready:
        with open(args.ready + ".new", "w") as f:
            f.write(f"{port}\n")
        os.replace(args.ready + ".new", args.ready)
    print(f"serving {args.dir} on {scheme}://{args.host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A printer for the desktop tests: a small print server on 127.0.0.1 that speaks
the printing protocol (IPP over HTTP) the way the system's print client library
uses it, offers one printer and keeps every job's document, which Qt sends as
PDF, as a file.

A program started with CUPS_SERVER=127.0.0.1:<port> sees the printer as its
default printer. Options: --port 0 picks a free port; the first line on stdout
is "PORT <n>"; --out DIR is where job-<n>.pdf files are written.
"""

import argparse
import os
import signal
import struct
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PRINTER = "TawlexPDF"

# Value tags.
INTEGER, BOOLEAN, ENUM = 0x21, 0x22, 0x23
TEXT, NAME, KEYWORD, URI, CHARSET, LANGUAGE, MIME = 0x41, 0x42, 0x44, 0x45, 0x47, 0x48, 0x49
# Group tags.
OPERATION, JOB, END, PRINTER_GROUP = 0x01, 0x02, 0x03, 0x04

PRINT_JOB, CREATE_JOB, SEND_DOCUMENT = 0x0002, 0x0005, 0x0006
GET_JOB_ATTRIBUTES, GET_JOBS, GET_PRINTER_ATTRIBUTES = 0x0009, 0x000A, 0x000B
CUPS_GET_DEFAULT, CUPS_GET_PRINTERS = 0x4001, 0x4002


def parse_request(body):
    """Version, operation, request id, {name: [raw values]} and the document."""
    _, operation, request_id = struct.unpack(">HHI", body[:8])
    attributes, pos, name = {}, 8, None
    while pos < len(body):
        tag = body[pos]
        pos += 1
        if tag == END:
            break
        if tag < 0x10:
            continue
        (n,) = struct.unpack(">H", body[pos:pos + 2])
        pos += 2
        if n:
            name = body[pos:pos + n].decode("utf-8", "replace")
        pos += n
        (v,) = struct.unpack(">H", body[pos:pos + 2])
        pos += 2
        attributes.setdefault(name, []).append(body[pos:pos + v])
        pos += v
    return operation, request_id, attributes, body[pos:]


def attribute(tag, name, *values):
    out = b""
    for i, value in enumerate(values):
        if isinstance(value, bool):
            raw = b"\x01" if value else b"\x00"
        elif isinstance(value, int):
            raw = struct.pack(">i", value)
        else:
            raw = value.encode("utf-8")
        key = name.encode("utf-8") if i == 0 else b""
        out += struct.pack(">BH", tag, len(key)) + key + struct.pack(">H", len(raw)) + raw
    return out


class Server:
    def __init__(self, out_dir):
        self.out_dir = out_dir
        self.lock = threading.Lock()
        self.next_job = 1
        self.port = 0

    def uri(self):
        return "ipp://127.0.0.1:%d/printers/%s" % (self.port, PRINTER)

    def printer_attributes(self):
        return b"".join([
            attribute(NAME, "printer-name", PRINTER),
            attribute(URI, "printer-uri-supported", self.uri()),
            attribute(URI, "device-uri", "file:///dev/null"),
            attribute(TEXT, "printer-info", "Tawlex PDF"),
            attribute(TEXT, "printer-location", ""),
            attribute(TEXT, "printer-make-and-model", "Tawlex PDF"),
            attribute(ENUM, "printer-state", 3),
            attribute(KEYWORD, "printer-state-reasons", "none"),
            attribute(BOOLEAN, "printer-is-accepting-jobs", True),
            attribute(BOOLEAN, "printer-is-shared", False),
            attribute(ENUM, "printer-type", 0x0002 | 0x0004 | 0x0008 | 0x1000 | 0x20000),
            attribute(MIME, "document-format-supported", "application/pdf",
                      "application/octet-stream"),
            attribute(KEYWORD, "media-supported", "iso_a4_210x297mm"),
            attribute(KEYWORD, "media-default", "iso_a4_210x297mm"),
            attribute(INTEGER, "copies-default", 1),
        ])

    def new_job(self, document):
        with self.lock:
            job = self.next_job
            self.next_job += 1
        self.store(job, document)
        return job

    def store(self, job, document):
        if document:
            path = os.path.join(self.out_dir, "job-%d.pdf" % job)
            with open(path + ".part", "ab") as f:
                f.write(document)

    def finish(self, job):
        path = os.path.join(self.out_dir, "job-%d.pdf" % job)
        if os.path.exists(path + ".part"):
            os.replace(path + ".part", path)

    def job_attributes(self, job, state=9):
        return b"".join([
            attribute(INTEGER, "job-id", job),
            attribute(URI, "job-uri", "ipp://127.0.0.1:%d/jobs/%d" % (self.port, job)),
            attribute(ENUM, "job-state", state),
            attribute(KEYWORD, "job-state-reasons", "none"),
        ])

    def answer(self, body):
        operation, request_id, attrs, document = parse_request(body)
        groups = b""
        if operation in (CUPS_GET_PRINTERS, CUPS_GET_DEFAULT, GET_PRINTER_ATTRIBUTES):
            groups = bytes([PRINTER_GROUP]) + self.printer_attributes()
        elif operation == PRINT_JOB:
            job = self.new_job(document)
            self.finish(job)
            groups = bytes([JOB]) + self.job_attributes(job)
        elif operation == CREATE_JOB:
            job = self.new_job(b"")
            groups = bytes([JOB]) + self.job_attributes(job, state=3)
        elif operation == SEND_DOCUMENT:
            job = struct.unpack(">i", attrs.get("job-id", [b"\0\0\0\0"])[0])[0]
            self.store(job, document)
            if attrs.get("last-document", [b"\x01"])[0] != b"\x00":
                self.finish(job)
            groups = bytes([JOB]) + self.job_attributes(job)
        elif operation == GET_JOB_ATTRIBUTES:
            groups = bytes([JOB]) + self.job_attributes(0)
        head = struct.pack(">HHI", 0x0200, 0x0000, request_id)
        operation_group = (bytes([OPERATION]) + attribute(CHARSET, "attributes-charset", "utf-8")
                           + attribute(LANGUAGE, "attributes-natural-language", "en"))
        return head + operation_group + groups + bytes([END])


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_state = None

    def log_message(self, fmt, *args):
        pass

    def read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            data = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length") or 0))

    def do_POST(self):
        reply = self.server_state.answer(self.read_body())
        self.send_response(200)
        self.send_header("Content-Type", "application/ipp")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def do_GET(self):
        # No driver description file: the printer takes PDF as it comes.
        self.send_response(404)
        self.send_header("Content-Length", "0")
        self.end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    state = Server(args.out)
    Handler.server_state = state
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    state.port = server.server_address[1]
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    print("PORT %d" % state.port, flush=True)
    server.serve_forever(poll_interval=0.2)
    return 0


if __name__ == "__main__":
    sys.exit(main())

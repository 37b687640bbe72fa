#!/usr/bin/env python3
"""Records what an RTMP ingest on loopback answers to a publishing client that
speaks as ours does (same commands, same transaction ids), as seeds of
fuzz_rtmp_session: one option byte (0: the target makes the handshake up,
0x80: the recorded handshake is part of the input), then the server's bytes.
Usage: rtmp_seeds.py <port> <output folder> (an nginx RTMP ingest with the
application "live" listening on 127.0.0.1:<port>)."""
import os
import socket
import struct
import sys
import time


def amf_string(text):
    data = text.encode()
    return b"\x02" + struct.pack(">H", len(data)) + data


def amf_number(value):
    return b"\x00" + struct.pack(">d", value)


def amf_object(pairs):
    out = b"\x03"
    for key, value in pairs:
        k = key.encode()
        out += struct.pack(">H", len(k)) + k + amf_string(value)
    return out + b"\x00\x00\x09"


def message(csid, kind, msid, body):
    return (bytes([csid]) + b"\x00\x00\x00" + struct.pack(">I", len(body))[1:] + bytes([kind])
            + struct.pack("<I", msid) + body)


def command(msid, name, txn, *args):
    return message(3, 20, msid, amf_string(name) + amf_number(txn) + b"".join(args))


def read_for(sock, seconds, until=None):
    got = b""
    end = time.time() + seconds
    sock.settimeout(0.2)
    while time.time() < end and not (until and until in got):
        try:
            chunk = sock.recv(65536)
        except socket.timeout:
            continue
        if not chunk:
            break
        got += chunk
    return got


def publish(port, stream):
    sock = socket.create_connection(("127.0.0.1", port))
    sock.sendall(b"\x03" + b"\x00" * 8 + os.urandom(1528))
    handshake = b""
    while len(handshake) < 1 + 1536:
        handshake += sock.recv(1 + 1536 - len(handshake))
    sock.sendall(handshake[1:])
    while len(handshake) < 1 + 2 * 1536:
        handshake += sock.recv(1 + 2 * 1536 - len(handshake))
    url = "rtmp://127.0.0.1:%d/live" % port
    sock.sendall(message(2, 1, 0, struct.pack(">I", 4096)))
    sock.sendall(command(0, "connect", 1, amf_object([("app", "live"), ("type", "nonprivate"),
                                                      ("flashVer", "FMLE/3.0 (compatible; FMSc/1.0)"),
                                                      ("swfUrl", url), ("tcUrl", url)])))
    sock.sendall(command(0, "releaseStream", 2, b"\x05", amf_string(stream)))
    sock.sendall(command(0, "FCPublish", 3, b"\x05", amf_string(stream)))
    sock.sendall(command(0, "createStream", 4, b"\x05"))
    answers = read_for(sock, 2, b"_result\x00\x40\x10")
    sock.sendall(command(1, "publish", 5, b"\x05", amf_string(stream), amf_string("live")))
    answers += read_for(sock, 2, b"NetStream.Publish.")
    return sock, handshake, answers


def main():
    port = int(sys.argv[1])
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    first, handshake, answers = publish(port, "seed_key")
    with open(os.path.join(out, "nginx-publish"), "wb") as f:
        f.write(b"\x00" + answers)
    with open(os.path.join(out, "nginx-publish-handshake"), "wb") as f:
        f.write(b"\x80" + handshake + answers)
    # A second publisher of the same stream is refused.
    second, _, refused = publish(port, "seed_key")
    with open(os.path.join(out, "nginx-refused"), "wb") as f:
        f.write(b"\x00" + refused)
    second.close()
    first.close()


if __name__ == "__main__":
    main()

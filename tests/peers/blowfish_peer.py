#!/usr/bin/python3
"""An independent Blowfish with the round count as a parameter, for checking the program's
cipher. It computes the initial words (the hexadecimal digits of pi) itself.

  blowfish_peer.py tables N KEY      prints P (N + 2 words) then the four S-boxes, one hex word a line
  blowfish_peer.py encrypt N KEY HEX enciphers whole 8-byte blocks of HEX, prints hex
  blowfish_peer.py decrypt N KEY HEX deciphers them
  blowfish_peer.py eeencrypt N KEY IN OUT   writes "EE" and the file's blocks (last one zero-padded)
  blowfish_peer.py eedecrypt N KEY IN OUT   the reverse (the padding stays)
  blowfish_peer.py skipdecrypt N KEY SKIP IN OUT   deciphers the whole blocks after the first
      SKIP bytes of IN (a package body behind its 20-byte header)
  blowfish_peer.py digest STATE ORDER KEY PASSWORD   the device password digest: STATE 40 hex
      digits, ORDER a permutation of 0123, KEY 32 hex digits (four words), PASSWORD 32 hex digits;
      prints the eight block words, then low and high

KEY: for N = 8 seven 32-bit words as 56 hex digits (the program's key); for any other N
key bytes in hex, read cyclically (published Blowfish for N = 16).
"""
import sys


def pi_hex_words(count):
    # pi = 4 * (4 atan(1/5) - atan(1/239)), in fixed point with guard digits.
    scale = 1 << (32 * count + 96)

    def atan_inv(n):
        x = scale // n
        n2 = n * n
        k, s, total = 1, 1, 0
        while x:
            total += s * (x // k)
            x //= n2
            k += 2
            s = -s
        return total

    pi = 4 * (4 * atan_inv(5) - atan_inv(239))
    frac = (pi % scale) >> 96
    return [(frac >> (32 * (count - 1 - i))) & 0xFFFFFFFF for i in range(count)]


class Blowfish:
    def __init__(self, rounds, key_words):
        self.n = rounds
        words = pi_hex_words(rounds + 2 + 1024)
        self.p = [words[i] ^ key_words[i % len(key_words)] for i in range(rounds + 2)]
        base = rounds + 2
        self.s = [words[base + 256 * b: base + 256 * (b + 1)] for b in range(4)]
        l = r = 0
        for i in range(0, rounds + 2, 2):
            l, r = self.encrypt_block(l, r)
            self.p[i], self.p[i + 1] = l, r
        for b in range(4):
            for i in range(0, 256, 2):
                l, r = self.encrypt_block(l, r)
                self.s[b][i], self.s[b][i + 1] = l, r

    def f(self, x):
        s = self.s
        h = (s[0][x >> 24] + s[1][(x >> 16) & 255]) & 0xFFFFFFFF
        return ((h ^ s[2][(x >> 8) & 255]) + s[3][x & 255]) & 0xFFFFFFFF

    def encrypt_block(self, l, r):
        for i in range(self.n):
            l ^= self.p[i]
            r ^= self.f(l)
            l, r = r, l
        l, r = r, l
        return l ^ self.p[self.n + 1], r ^ self.p[self.n]

    def decrypt_block(self, l, r):
        for i in range(self.n + 1, 1, -1):
            l ^= self.p[i]
            r ^= self.f(l)
            l, r = r, l
        l, r = r, l
        return l ^ self.p[0], r ^ self.p[1]

    def run(self, data, decrypt=False):
        out = bytearray()
        for i in range(0, len(data) - len(data) % 8, 8):
            l = int.from_bytes(data[i:i + 4], "big")
            r = int.from_bytes(data[i + 4:i + 8], "big")
            l, r = (self.decrypt_block if decrypt else self.encrypt_block)(l, r)
            out += l.to_bytes(4, "big") + r.to_bytes(4, "big")
        return bytes(out)


def key_words(rounds, key_hex):
    if rounds == 8:
        return [int(key_hex[8 * i: 8 * i + 8], 16) for i in range(7)]
    key = bytes.fromhex(key_hex)
    words, at = [], 0
    for _ in range(rounds + 2):
        w = 0
        for _ in range(4):
            w = (w << 8) | key[at]
            at = (at + 1) % len(key)
        words.append(w)
    return words


def rotl(x, n):
    return ((x << n) | (x >> (32 - n))) & 0xFFFFFFFF


def digest_pass(state0, order, key, words):
    ring = [words[i % 8] ^ key[order[i % 4]] for i in range(16)]
    a, b, c, d, e = state0
    for t in range(56):
        if t >= 16:
            if (t - 16) % 5 == 0:
                b = c = d = e = a
            ring[t % 16] = rotl(ring[(t - 3) % 16] ^ ring[(t - 8) % 16] ^ ring[(t - 14) % 16] ^ ring[t % 16], 1)
        w = ring[t % 16]
        if t < 16:
            f, k = (b & c) | (~b & d), 0x5A827999
        elif t < 36:
            f, k = b ^ c ^ d, 0x6ED9EBA1
        else:
            f, k = (b & c) | (b & d) | (c & d), 0x8F1BBCDC
        a, b, c, d, e = (rotl(a, 5) + (f & 0xFFFFFFFF) + e + k + w) & 0xFFFFFFFF, a, rotl(b, 30), c, d
    return [a, b, c, d, e], ring


def digest(argv):
    state0 = [int(argv[2][8 * i: 8 * i + 8], 16) for i in range(5)]
    order = [int(ch) for ch in argv[3]]
    key = [int(argv[4][8 * i: 8 * i + 8], 16) for i in range(4)]
    pw = bytes.fromhex(argv[5])
    words = [(pw[2 * i] << 8) | pw[2 * i + 1] for i in range(8)]
    s, r = digest_pass(state0, order, key, words)
    block = s + [r[8] ^ s[1] ^ s[0], r[9] ^ s[3] ^ s[2], r[10] ^ s[4] ^ s[0]]
    s2, _ = digest_pass(state0, order, key, block)
    for w in block + [s2[4] ^ s2[1] ^ s2[0], s2[4] ^ s2[3] ^ s2[2]]:
        print("%08X" % w)


def main(argv):
    if argv[1] == "digest":
        return digest(argv)
    command, rounds, key = argv[1], int(argv[2]), argv[3]
    cipher = Blowfish(rounds, key_words(rounds, key))
    if command == "tables":
        for w in cipher.p:
            print("%08X" % w)
        for box in cipher.s:
            for w in box:
                print("%08X" % w)
    elif command == "eeencrypt":
        data = open(argv[4], "rb").read()
        data += bytes((8 - len(data) % 8) % 8)
        open(argv[5], "wb").write(b"EE" + cipher.run(data))
    elif command == "eedecrypt":
        data = open(argv[4], "rb").read()
        if data[:2] != b"EE":
            sys.exit("no EE header")
        open(argv[5], "wb").write(cipher.run(data[2:], True))
    elif command == "skipdecrypt":
        data = open(argv[5], "rb").read()[int(argv[4]):]
        data = data[:len(data) // 8 * 8]
        open(argv[6], "wb").write(cipher.run(data, True))
    elif command in ("encrypt", "decrypt"):
        print(cipher.run(bytes.fromhex(argv[4]), command == "decrypt").hex().upper())
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)

#!/usr/bin/python3
"""Simulated Koralink USB-to-CAN adapter on a pseudo-terminal.

Written from the adapter's serial protocol description alone; it shares no code with the
library under test, so the framing is not checked against itself.

Start:
    /usr/bin/python3 koralink_adapter.py [--mode F] [--bl 0.4.0] [--fw 15.0.0]
        [--capacity 2000] [--drain-us 0] [--link PATH] [--restart inplace|hangup]
        [--restart-gap-ms 1500] [--can-socket PATH] [--bus peers|empty]

It opens a pseudo-terminal, sets the slave side raw, keeps a descriptor of the slave open
(a USB serial port does not hang up when a program closes it) and, with --link, keeps a
symbolic link PATH pointing at the slave (point KORALINK_PORT at the link: it survives
"reopen"). Its first line on stdout is

    ready slave=/dev/pts/N link=PATH pid=N

Control: one command per line on stdin, one answer line on stdout ("ok ..." or "error ...").
Numbers may be decimal or 0x-hex; data is hex without blanks.

    version mode=F bl=0.3.1 fw=15.0.0   versions reported from now on
    buffer capacity=2000 drain_us=100   transmit buffer size (bytes of wire frames) and the
                                        time the CAN side takes per frame (0: at once)
    peer off | peer echo offset=1       CAN-side peer: silent, or answers each frame on id+offset
    peer respond match=0x32 id=0x34 data=0102
                                        adds a rule: a frame on `match` is answered by `id`/`data`
    inject id=0x123 ext=0 rtr=0 data=0102 [dlc=N] [err=0x0C] [ts=N] [sub=0|1] [count=N]
                                        sends one received-frame message (dlc overrides the flags),
                                        or count of them in a row
    raw hex=55AA7E...                   writes bytes to the port as they are
    fault cmd=7|any action=drop|corrupt|withhold|delay [count=N] [ms=N]
                                        applies to the next N answers with that command (-1: all);
                                        delay sends each of them ms milliseconds late, and
                                        what follows waits behind it (the adapter answers in order)
    fault clear | release [count=N]     removes all faults | sends the (first N) withheld answers
    restart mode=inplace|hangup gap=1500
                                        how the adapter restarts on command 6 and at the end of an
                                        update: in place on the same port, or as a USB device does:
                                        the far end hangs up, the link disappears, and gap ms later
                                        a fresh pseudo-terminal appears under the link
    stall on|off                        stops/resumes reading the port (the library's writes back up)
    bus peers|empty                     whether other stations share the bus (below)
    hold mode=flock|excl|both | unhold  another program holds the slave: flock and/or TIOCEXCL
    hangup                              closes the master: the far end hangs up
    reopen                              a fresh pseudo-terminal (the link follows it)
    stats                               counters: rx_bytes msgs bad frames violations overflow
                                        max_window free speed restarts stale_status
                                        p1 p2 p224 c<cmd hex>=count
    frames                              CAN frames the adapter put on the bus, in order:
                                        list=id:ext:rtr:hex;...
    msgs                                messages received: list=ms:cmd:sub:hex;...
    bursts gap=10                       sizes of the read bursts separated by gaps of at least
                                        gap ms: sizes=...; gaps=... (ms)
    update                              what the bootloader received: state, pages, the data
                                        messages of each page, progress violations, the image's
                                        length and CRC-32/MPEG-2, and the update-end fields
    update ack=normal|none|wrong        page acknowledgements: sent, never sent, or answered
                                        with a plain ack (command 0) instead
    clear                               empties counters and lists
    quit                                ends the simulator

CAN side (with --can-socket PATH): the adapter listens on a Unix stream socket at PATH for
one client at a time, the rest of a bus. Lines, one per event:

    to the client:   rate kbps=500 gen=N    the adapter's bit rate (sent on connecting and on
                                            every change; gen counts the changes)
                     silent on|off          listen-only mode (parameter 1)
                     frame id=0x123 ext=0 rtr=0 data=0102
                                            a frame the adapter put on the bus
    from the client: frame id=0x123 ext=0 rtr=0 data=0102 [gen=N]
                                            a frame on the bus: the adapter reports it received;
                                            with gen, only while that rate is still set (a frame
                                            sent at the old rate is not heard at the new one)

Empty bus (--bus empty, or "bus empty"): no other station acknowledges, so a frame the
adapter transmits never leaves: it stays at the head of the transmit buffer (the buffer status
shrinks, a write-finished request is never acknowledged, nothing reaches the CAN side). The
controller turns error passive with an acknowledge error, and the adapter says so once per
stuck frame run (until a flush, a rate change or a restart) in a received-frame message with
sub 1, identifier 0, no data and error byte 0x1A, when parameter 2 is 1. A listen-only adapter
sends nothing and sees no error. With "bus peers" (the default) the buffer drains again.

Update side (bootloader mode only): page n of a firmware image arrives as messages with
command 0x80 + n (bootloader image: 0x70 + n), each with up to 20 image bytes, and one empty
message with the same command that closes the page; the adapter acknowledges the page with
an empty message of that command. Command 4 with 12 bytes (kind, major, minor, patch, length
and value most significant first) ends the update and is acknowledged with an empty command
4; a firmware update then runs the new firmware (mode F), a bootloader update the new
bootloader. Page messages outside bootloader mode, pages out of order, more than 20 bytes in
a message, more than 53 messages in a page, or a page longer than 1024 bytes count in the
update violations.

The credit check: a buffer status answer reports the free space F at the moment its request
arrived. Once that answer has gone out, the transmit frames and update page messages (wire
bytes, delimiters included) that arrived after its request must not exceed F - 54; the window
after start, after a flush and after a restart is 2000 - 54 from that moment. An answer to a
request older than the newest answered one, or older than the last flush, changes nothing
(the library must not act on it; `stale_status` counts such answers sent). Every breach counts
in `violations`; frames that do not fit the buffer count in `overflow` and are lost.
"""

import fcntl
import os
import select
import socket
import struct
import sys
import termios
import time
import tty

import crcmod.predefined

CRC32 = crcmod.predefined.mkCrcFun('crc-32-mpeg')
DELIM = 0x7E
ESC = 0x7D
RESERVE = 54
ASSUMED_CREDIT = 2000
TIOCEXCL = getattr(termios, 'TIOCEXCL', 0x540C)
TIOCNXCL = getattr(termios, 'TIOCNXCL', 0x540D)


def num(text):
    return int(text, 0)


def version_triple(text):
    parts = [int(p) for p in text.split('.')]
    return (parts + [0, 0, 0])[:3]


def now_ms():
    return time.monotonic() * 1000.0


def frame_bytes(command, sub, payload):
    body = bytes([command, sub]) + bytes(payload)
    body += struct.pack('>I', CRC32(body))
    out = bytearray([DELIM])
    for b in body:
        if b in (DELIM, ESC):
            out += bytes([ESC, b ^ 0x20])
        else:
            out.append(b)
    out.append(DELIM)
    return bytes(out)


class Port:
    """The pseudo-terminal pair and the link that names it."""

    def __init__(self, link):
        self.link = link
        self.master, self.slave_hold = os.openpty()
        tty.setraw(self.slave_hold)
        self.slave = os.ttyname(self.slave_hold)
        fcntl.fcntl(self.master, fcntl.F_SETFL, fcntl.fcntl(self.master, fcntl.F_GETFL) | os.O_NONBLOCK)
        if link:
            tmp = link + '.new'
            if os.path.lexists(tmp):
                os.unlink(tmp)
            os.symlink(self.slave, tmp)
            os.replace(tmp, link)

    def close(self):
        for fd in (self.master, self.slave_hold):
            try:
                os.close(fd)
            except OSError:
                pass
        self.master = self.slave_hold = -1


class Adapter:
    def __init__(self, args):
        self.mode = args.get('mode', 'F')
        self.bl = version_triple(args.get('bl', '0.4.0'))
        self.fw = version_triple(args.get('fw', '15.0.0'))
        self.capacity = num(args.get('capacity', '2000'))
        self.drain_us = num(args.get('drain-us', '0'))
        self.link = args.get('link', '')
        self.port = Port(self.link)
        self.start = time.monotonic()
        self.params = {}
        self.speed = 0
        self.can_listener = None
        self.can_client = None
        self.can_in = b''
        self.can_gen = 0
        if args.get('can-socket'):
            self.can_path = args['can-socket']
            if os.path.lexists(self.can_path):
                os.unlink(self.can_path)
            self.can_listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.can_listener.bind(self.can_path)
            self.can_listener.listen(1)
        self.peer_echo = None
        self.peer_rules = []
        self.faults = []
        self.withheld = []
        self.stalled = False
        self.holder = -1
        self.out = bytearray()
        self.rx = bytearray()
        self.buffer = []  # (wire length, frame)
        self.used = 0
        self.next_drain = 0.0
        self.pending_finish = []  # frames still to go before each write-finished ack
        self.empty_bus = args.get('bus', 'peers') == 'empty'
        self.ack_error_told = False  # the stuck frame run's error report went out
        self.update_ack = 'normal'
        self.restart_mode = args.get('restart', 'inplace')
        self.restart_gap_ms = num(args.get('restart-gap-ms', '1500'))
        self.restart_due = None
        self.leave_due = None
        self.delayed = []  # (due, data, on_sent)
        self.credited = 0  # wire bytes of frames and page messages received, ever
        self.epoch = 0     # flushes and restarts so far
        self.clear_update()
        self.clear()
        self.reset_window()

    # --- bookkeeping -------------------------------------------------------------------
    def clear(self):
        self.counts = {}
        self.rx_bytes = 0
        self.bad = 0
        self.messages = []
        self.frames = []
        self.chunks = []
        self.violations = 0
        self.overflow = 0
        self.max_window = 0
        self.restarts = 0
        self.stale_status = 0

    def clear_update(self):
        self.upd_kind = None
        self.upd_pages = []      # per closed page: number of data messages
        self.upd_current = None  # command of the page being received
        self.upd_page_msgs = 0
        self.upd_page_bytes = 0
        self.upd_image = bytearray()
        self.upd_violations = 0
        self.upd_end = None
        self.upd_bootloader_restarts = 0

    def on_page_message(self, command, payload):
        if self.mode != 'B':
            self.upd_violations += 1
            return
        kind = 'F' if command >= 0x80 else 'B'
        base = 0x80 if kind == 'F' else 0x70
        if self.upd_kind is None:
            self.upd_kind = kind
        if kind != self.upd_kind:
            self.upd_violations += 1
        if self.upd_current is None:
            if command != base + len(self.upd_pages):
                self.upd_violations += 1
            self.upd_current = command
            self.upd_page_msgs = 0
            self.upd_page_bytes = 0
        elif command != self.upd_current:
            self.upd_violations += 1
        if payload:
            if len(payload) > 20:
                self.upd_violations += 1
            self.upd_page_msgs += 1
            self.upd_page_bytes += len(payload)
            self.upd_image += payload
            return
        if self.upd_page_msgs + 1 > 53 or self.upd_page_bytes > 1024:
            self.upd_violations += 1
        self.upd_pages.append(self.upd_page_msgs)
        self.upd_current = None
        if self.update_ack == 'normal':
            self.answer(command)
        elif self.update_ack == 'wrong':
            self.answer(0x00)

    def on_update_end(self, payload):
        kind = chr(payload[0])
        major, minor, patch = payload[1], payload[2], payload[3]
        length, value = struct.unpack('>II', payload[4:12])
        self.upd_end = (kind, major, minor, patch, length, value)
        if self.mode != 'B' or self.upd_current is not None:
            self.upd_violations += 1
        if self.answer(0x04):
            if kind == 'F':
                self.mode = 'F'
                self.fw = [major, minor, patch]
            else:
                self.bl = [major, minor, patch]
            self.restart()

    def update_report(self):
        items = ['state=%s' % ('receiving' if self.upd_current is not None else 'idle'),
                 'kind=%s' % (self.upd_kind or '-'), 'pages=%d' % len(self.upd_pages),
                 'page_msgs=%s' % ','.join(str(n) for n in self.upd_pages),
                 'violations=%d' % self.upd_violations, 'length=%d' % len(self.upd_image),
                 'crc=0x%08x' % (CRC32(bytes(self.upd_image)) if self.upd_image else 0),
                 'restarts=%d' % self.upd_bootloader_restarts, 'mode=%s' % self.mode]
        if self.upd_end:
            kind, major, minor, patch, length, value = self.upd_end
            items += ['end_kind=%s' % kind, 'end_version=%d.%d.%d' % (major, minor, patch),
                      'end_length=%d' % length, 'end_value=0x%08x' % value]
        return 'ok ' + ' '.join(items)

    def reset_window(self):
        """Start, flush, restart: the library may assume the whole buffer again."""
        self.epoch += 1
        self.window_mark = self.credited
        self.window_limit = ASSUMED_CREDIT - RESERVE

    def status_sent(self, request):
        if request['epoch'] != self.epoch or request['mark'] < self.window_mark:
            self.stale_status += 1
            return
        self.window_mark = request['mark']
        self.window_limit = request['free'] - RESERVE

    def credit(self, wire):
        self.credited += wire
        window = self.credited - self.window_mark
        self.max_window = max(self.max_window, window)
        if window > self.window_limit:
            self.violations += 1

    # --- sending -----------------------------------------------------------------------
    def answer(self, command, payload=b'', sub=0, on_sent=None):
        data = frame_bytes(command, sub, payload)
        for fault in self.faults:
            if fault['count'] != 0 and fault['cmd'] in (command, 'any'):
                if fault['count'] > 0:
                    fault['count'] -= 1
                if fault['action'] == 'drop':
                    return False
                if fault['action'] == 'withhold':
                    self.withheld.append((data, on_sent))
                    return False
                if fault['action'] == 'delay':
                    due = time.monotonic() + fault.get('ms', 100) / 1000.0
                    if self.delayed:
                        due = max(due, self.delayed[-1][0])
                    self.delayed.append((due, data, on_sent))
                    return True
                if fault['action'] == 'corrupt':
                    data = frame_bytes(command, sub, payload)
                    # Flip one bit of the last CRC byte (keep clear of the delimiters).
                    broken = bytearray(data)
                    i = len(broken) - 2
                    broken[i] ^= 0x01
                    if broken[i] in (DELIM, ESC):
                        broken[i] ^= 0x03
                    data = bytes(broken)
                    # The library cannot read it: it says nothing about the credit.
                    on_sent = None
                break
        self.send_now(data, on_sent)
        return True

    def send_now(self, data, on_sent):
        if self.delayed:
            # The adapter answers in order: whatever follows a late answer waits behind it.
            self.delayed.append((self.delayed[-1][0], data, on_sent))
            return
        self.out += data
        if on_sent:
            on_sent()

    def send_due(self):
        now = time.monotonic()
        while self.delayed and self.delayed[0][0] <= now:
            _, data, on_sent = self.delayed.pop(0)
            self.out += data
            if on_sent:
                on_sent()

    def send_can(self, can_id, ext, rtr, data, dlc=None, err=None, ts=None, sub=None):
        if dlc is None:
            dlc = len(data)
        if sub is None:
            sub = 1 if self.params.get(2, 0) == 1 else 0
        flags = (0x20 if rtr else 0) | (0x10 if ext else 0) | (dlc & 0x0F)
        payload = struct.pack('>IB', can_id, flags) + bytes(data)
        if sub == 1:
            if ts is None:
                ts = int((time.monotonic() - self.start) * 1e6) & 0xFFFFFFFF
            payload += struct.pack('>IB', ts, err or 0)
        self.answer(0x01, payload, sub)

    # --- the CAN side ------------------------------------------------------------------
    def put_on_bus(self, frame):
        self.frames.append(frame)
        can_id, ext, rtr, data = frame
        if self.params.get(1, 0) == 0:
            self.can_send('frame id=0x%x ext=%d rtr=%d data=%s' % (can_id, ext, rtr, bytes(data).hex()))
        if self.peer_echo is not None:
            self.send_can(can_id + self.peer_echo, ext, rtr, data)
        for match, reply_id, reply_data in self.peer_rules:
            if match == can_id:
                self.send_can(reply_id, reply_id > 0x7FF, 0, reply_data)
        for i in range(len(self.pending_finish)):
            self.pending_finish[i] -= 1
        self.finish_acks()

    def finish_acks(self):
        while self.pending_finish and self.pending_finish[0] <= 0:
            self.pending_finish.pop(0)
            self.answer(0x00)

    def drain(self):
        now = time.monotonic()
        if not self.buffer:
            self.next_drain = now
            return
        if self.empty_bus:
            # Nobody acknowledges: the head frame is sent again and again and never leaves.
            if self.params.get(1, 0) == 0 and not self.ack_error_told and self.params.get(2, 0) == 1:
                self.ack_error_told = True
                self.send_can(0, 0, 0, b'', err=0x1A, sub=1)
            return
        while self.buffer and (self.drain_us == 0 or now >= self.next_drain):
            length, frame = self.buffer.pop(0)
            self.used -= length
            self.next_drain += self.drain_us / 1e6
            self.put_on_bus(frame)
        if not self.buffer:
            self.next_drain = now

    # --- the serial side ---------------------------------------------------------------
    def feed(self, data):
        self.rx_bytes += len(data)
        self.chunks.append((now_ms(), len(data)))
        for b in data:
            if self.port.master < 0 or self.leave_due is not None:
                return  # restarting: the rest went to the old port
            if b == DELIM:
                if self.rx:
                    self.on_frame(bytes(self.rx))
                self.rx = bytearray()
            else:
                self.rx.append(b)
                if len(self.rx) > 200:
                    self.rx = bytearray()

    def on_frame(self, stuffed):
        body = bytearray()
        escaped = False
        for b in stuffed:
            if escaped:
                body.append(b ^ 0x20)
                escaped = False
            elif b == ESC:
                escaped = True
            else:
                body.append(b)
        wire = len(stuffed) + 2
        if escaped or len(body) < 6 or struct.unpack('>I', bytes(body[-4:]))[0] != CRC32(bytes(body[:-4])):
            self.bad += 1
            return
        command, sub, payload = body[0], body[1], bytes(body[2:-4])
        self.counts[command] = self.counts.get(command, 0) + 1
        self.messages.append((now_ms(), command, sub, payload))
        self.handle(command, payload, wire)

    def handle(self, command, payload, wire):
        if command == 0x02 and len(payload) >= 5:
            can_id, flags = struct.unpack('>IB', payload[:5])
            dlc = flags & 0x0F
            frame = (can_id, 1 if flags & 0x10 else 0, 1 if flags & 0x20 else 0, payload[5:5 + min(dlc, 8)])
            self.credit(wire)
            if self.used + wire > self.capacity:
                self.overflow += 1
                return
            if not self.buffer:
                self.next_drain = time.monotonic() + self.drain_us / 1e6
            self.buffer.append((wire, frame))
            self.used += wire
            self.drain()
        elif command == 0x03:
            self.answer(0x03, bytes([ord(self.mode)] + self.bl + self.fw))
        elif command == 0x05:
            self.buffer = []
            self.used = 0
            self.pending_finish = []
            self.ack_error_told = False
            self.reset_window()
        elif command == 0x06:
            self.mode = 'B'
            self.upd_bootloader_restarts += 1
            self.restart()
        elif command == 0x04 and len(payload) == 12:
            self.on_update_end(payload)
        elif command >= 0x70:
            self.credit(wire)
            self.on_page_message(command, payload)
        elif command == 0x07:
            free = max(0, min(0xFFFF, self.capacity - self.used))
            request = {'mark': self.credited, 'free': free, 'epoch': self.epoch}
            self.answer(0x07, struct.pack('>H', free), on_sent=lambda: self.status_sent(request))
        elif command == 0x08:
            self.pending_finish.append(len(self.buffer))
            self.finish_acks()
        elif command == 0x10 and len(payload) == 1:
            if payload[0] in (4, 7, 10, 14):
                self.speed = payload[0]
                self.can_gen += 1
                self.ack_error_told = False
                self.can_send_rate()
                self.answer(0x00)
        elif command == 0x11 and len(payload) == 5:
            pid, value = struct.unpack('>BI', payload)
            self.params[pid] = value
            if pid == 1:
                self.can_send('silent %s' % ('on' if value else 'off'))
            self.answer(0x00)
        elif command == 0x11 and len(payload) == 1:
            self.answer(0x11, struct.pack('>BI', payload[0], self.params.get(payload[0], 0)))

    # --- control -----------------------------------------------------------------------
    def control(self, line):
        words = line.split()
        if not words:
            return 'error empty'
        verb, kv = words[0], {}
        flags = []
        for w in words[1:]:
            if '=' in w:
                k, v = w.split('=', 1)
                kv[k] = v
            else:
                flags.append(w)
        if verb == 'version':
            self.mode = kv.get('mode', self.mode)
            self.bl = version_triple(kv['bl']) if 'bl' in kv else self.bl
            self.fw = version_triple(kv['fw']) if 'fw' in kv else self.fw
        elif verb == 'buffer':
            self.capacity = num(kv.get('capacity', str(self.capacity)))
            self.drain_us = num(kv.get('drain_us', str(self.drain_us)))
        elif verb == 'peer':
            if 'off' in flags:
                self.peer_echo = None
                self.peer_rules = []
            elif 'echo' in flags:
                self.peer_echo = num(kv.get('offset', '1'))
            elif 'respond' in flags:
                self.peer_rules.append((num(kv['match']), num(kv['id']), bytes.fromhex(kv.get('data', ''))))
            else:
                return 'error peer needs off, echo or respond'
        elif verb == 'inject':
            data = bytes.fromhex(kv.get('data', ''))
            for _ in range(max(1, num(kv.get('count', '1')))):
                self.send_can(num(kv.get('id', '0')), num(kv.get('ext', '0')), num(kv.get('rtr', '0')), data,
                              dlc=num(kv['dlc']) if 'dlc' in kv else None,
                              err=num(kv['err']) if 'err' in kv else None,
                              ts=num(kv['ts']) if 'ts' in kv else None,
                              sub=num(kv['sub']) if 'sub' in kv else None)
        elif verb == 'raw':
            self.out += bytes.fromhex(kv.get('hex', ''))
        elif verb == 'fault':
            if 'clear' in flags:
                self.faults = []
            else:
                cmd = kv.get('cmd', 'any')
                action = kv.get('action', 'drop')
                if action not in ('drop', 'corrupt', 'withhold', 'delay'):
                    return 'error action must be drop, corrupt, withhold or delay'
                self.faults.append({'cmd': cmd if cmd == 'any' else num(cmd), 'action': action,
                                    'count': num(kv.get('count', '1')), 'ms': num(kv.get('ms', '100'))})
        elif verb == 'release':
            n = num(kv['count']) if 'count' in kv else len(self.withheld)
            released, self.withheld = self.withheld[:n], self.withheld[n:]
            for data, on_sent in released:
                self.send_now(data, on_sent)
        elif verb == 'restart':
            mode = kv.get('mode', self.restart_mode)
            if mode not in ('inplace', 'hangup'):
                return 'error mode must be inplace or hangup'
            self.restart_mode = mode
            self.restart_gap_ms = num(kv.get('gap', str(self.restart_gap_ms)))
        elif verb == 'stall':
            self.stalled = 'on' in flags
        elif verb == 'bus':
            if 'empty' not in flags and 'peers' not in flags:
                return 'error bus needs peers or empty'
            self.empty_bus = 'empty' in flags
            self.ack_error_told = False
        elif verb == 'hold':
            mode = kv.get('mode', 'both')
            self.unhold()
            fd = os.open(self.port.slave, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
            try:
                if mode in ('flock', 'both'):
                    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                if mode in ('excl', 'both'):
                    fcntl.ioctl(fd, TIOCEXCL)
            except OSError:
                os.close(fd)
                raise
            self.holder = fd
        elif verb == 'unhold':
            self.unhold()
        elif verb == 'hangup':
            self.hang_up()
        elif verb == 'reopen':
            self.hang_up()
            self.reappear()
            return 'ok slave=%s' % self.port.slave
        elif verb == 'stats':
            items = ['rx_bytes=%d' % self.rx_bytes, 'msgs=%d' % len(self.messages), 'bad=%d' % self.bad,
                     'frames=%d' % len(self.frames), 'violations=%d' % self.violations,
                     'overflow=%d' % self.overflow, 'max_window=%d' % self.max_window,
                     'free=%d' % (self.capacity - self.used), 'speed=%d' % self.speed,
                     'restarts=%d' % self.restarts, 'stale_status=%d' % self.stale_status]
            items += ['p%d=%d' % (k, v) for k, v in sorted(self.params.items())]
            items += ['c%02x=%d' % (k, v) for k, v in sorted(self.counts.items())]
            return 'ok ' + ' '.join(items)
        elif verb == 'frames':
            return 'ok count=%d list=%s' % (len(self.frames), ';'.join(
                '%x:%d:%d:%s' % (f[0], f[1], f[2], f[3].hex()) for f in self.frames))
        elif verb == 'msgs':
            return 'ok count=%d list=%s' % (len(self.messages), ';'.join(
                '%.1f:%02x:%d:%s' % (t - self.start * 1000.0, c, s, p.hex()) for t, c, s, p in self.messages))
        elif verb == 'bursts':
            gap = float(kv.get('gap', '10'))
            sizes, gaps, last = [], [], None
            for t, n in self.chunks:
                if last is None or t - last >= gap:
                    if last is not None:
                        gaps.append(t - last)
                    sizes.append(0)
                sizes[-1] += n
                last = t
            return 'ok sizes=%s gaps=%s' % (','.join(str(s) for s in sizes), ','.join('%.1f' % g for g in gaps))
        elif verb == 'update':
            if 'ack' in kv:
                if kv['ack'] not in ('normal', 'none', 'wrong'):
                    return 'error ack must be normal, none or wrong'
                self.update_ack = kv['ack']
                return 'ok'
            return self.update_report()
        elif verb == 'clear':
            self.clear()
            self.clear_update()
        elif verb == 'quit':
            return None
        else:
            return 'error unknown command ' + verb
        return 'ok'

    def restart(self):
        self.restarts += 1
        self.ack_error_told = False
        if self.restart_mode != 'hangup':
            return
        # The answers already queued reach the host before the device leaves the bus; from now
        # on nothing more is read or answered.
        self.leave_due = time.monotonic() + 0.2

    def leave_bus(self):
        self.leave_due = None
        self.unhold()
        self.hang_up()
        if self.link and os.path.lexists(self.link):
            os.unlink(self.link)
        self.restart_due = time.monotonic() + self.restart_gap_ms / 1000.0

    def hang_up(self):
        self.port.close()
        self.out = bytearray()
        self.rx = bytearray()
        self.delayed = []
        self.withheld = []

    def reappear(self):
        self.restart_due = None
        self.port = Port(self.link)
        self.buffer = []
        self.used = 0
        self.pending_finish = []
        self.ack_error_told = False
        self.reset_window()

    def unhold(self):
        if self.holder >= 0:
            try:
                fcntl.ioctl(self.holder, TIOCNXCL)
            except OSError:
                pass
            os.close(self.holder)
            self.holder = -1

    # --- the CAN side on a Unix socket ----------------------------------------------------
    KBPS = {14: 1000, 10: 500, 7: 250, 4: 125}

    def can_send(self, line):
        if self.can_client is None:
            return
        try:
            self.can_client.sendall((line + '\n').encode())
        except OSError:
            self.can_drop()

    def can_send_rate(self):
        if self.speed in self.KBPS:
            self.can_send('rate kbps=%d gen=%d' % (self.KBPS[self.speed], self.can_gen))

    def can_drop(self):
        if self.can_client is not None:
            self.can_client.close()
        self.can_client = None
        self.can_in = b''

    def can_accept(self):
        client, _ = self.can_listener.accept()
        self.can_drop()
        self.can_client = client
        self.can_send_rate()
        self.can_send('silent %s' % ('on' if self.params.get(1, 0) else 'off'))

    def can_read(self):
        try:
            data = self.can_client.recv(65536)
        except OSError:
            data = b''
        if not data:
            self.can_drop()
            return
        self.can_in += data
        while b'\n' in self.can_in:
            line, self.can_in = self.can_in.split(b'\n', 1)
            words = line.decode().split()
            if not words or words[0] != 'frame':
                continue
            kv = dict(w.split('=', 1) for w in words[1:] if '=' in w)
            if 'gen' in kv and kv['gen'] != str(self.can_gen):
                continue
            try:
                self.send_can(num(kv['id']), num(kv.get('ext', '0')), num(kv.get('rtr', '0')),
                              bytes.fromhex(kv.get('data', '')))
            except (KeyError, ValueError):
                pass

    # --- main loop -----------------------------------------------------------------------
    def run(self):
        print('ready slave=%s link=%s pid=%d' % (self.port.slave, self.link, os.getpid()), flush=True)
        control = sys.stdin.fileno()
        pending = b''
        while True:
            readers = [control]
            if self.can_listener is not None:
                readers.append(self.can_listener)
            if self.can_client is not None:
                readers.append(self.can_client)
            writers = []
            master = self.port.master
            if master >= 0:
                if not self.stalled:
                    readers.append(master)
                if self.out:
                    writers.append(master)
            timeout = 0.005 if self.buffer or self.delayed or self.restart_due or self.leave_due else 0.05
            r, w, _ = select.select(readers, writers, [], timeout)
            if control in r:
                data = os.read(control, 65536)
                if not data:
                    break
                pending += data
                while b'\n' in pending:
                    line, pending = pending.split(b'\n', 1)
                    try:
                        reply = self.control(line.decode().strip())
                    except (OSError, ValueError, KeyError, IndexError) as e:
                        reply = 'error %s' % str(e).replace('\n', ' ')
                    if reply is None:
                        print('ok bye', flush=True)
                        if self.can_listener is not None:
                            self.can_drop()
                            self.can_listener.close()
                            if os.path.lexists(self.can_path):
                                os.unlink(self.can_path)
                        self.unhold()
                        self.port.close()
                        if self.link and os.path.lexists(self.link):
                            os.unlink(self.link)
                        return
                    print(reply, flush=True)
            if self.can_listener is not None and self.can_listener in r:
                self.can_accept()
            if self.can_client is not None and self.can_client in r:
                self.can_read()
            if master >= 0 and master == self.port.master and master in r:
                try:
                    data = os.read(master, 65536)
                    self.feed(data)
                except BlockingIOError:
                    pass
                except OSError:
                    pass
            self.drain()
            self.send_due()
            if self.leave_due is not None and time.monotonic() >= self.leave_due and not self.out:
                self.leave_bus()
            if self.restart_due is not None and time.monotonic() >= self.restart_due:
                self.reappear()
            if self.out and self.port.master >= 0:
                try:
                    n = os.write(self.port.master, bytes(self.out))
                    del self.out[:n]
                except (BlockingIOError, OSError):
                    pass


def main():
    args = {}
    argv = sys.argv[1:]
    for i in range(0, len(argv) - 1, 2):
        if argv[i].startswith('--'):
            args[argv[i][2:]] = argv[i + 1]
    Adapter(args).run()


if __name__ == '__main__':
    main()

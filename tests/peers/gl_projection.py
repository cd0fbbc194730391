#!/usr/bin/python3
"""Window position of a table graph vertex, from the fixed-function pipeline's own formulas.

Usage: gl_projection.py X Y Z WIDTH HEIGHT ROT_X ROT_Y
X, Y, Z are box coordinates (-0.5..0.5). Prints "column row" in glReadPixels coordinates
(origin at the bottom left).
"""
import math
import sys

import numpy as np


def frustum(left, right, bottom, top, near, far):
    return np.array([
        [2 * near / (right - left), 0, (right + left) / (right - left), 0],
        [0, 2 * near / (top - bottom), (top + bottom) / (top - bottom), 0],
        [0, 0, -(far + near) / (far - near), -2 * far * near / (far - near)],
        [0, 0, -1, 0],
    ])


def translate(x, y, z):
    m = np.identity(4)
    m[0:3, 3] = [x, y, z]
    return m


def rotate(degrees, axis):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    if axis == "x":
        return np.array([[1, 0, 0, 0], [0, c, -s, 0], [0, s, c, 0], [0, 0, 0, 1]])
    return np.array([[c, 0, s, 0], [0, 1, 0, 0], [-s, 0, c, 0], [0, 0, 0, 1]])


def scale(x, y, z):
    return np.diag([x, y, z, 1.0])


def main():
    x, y, z, width, height, rot_x, rot_y = (float(a) for a in sys.argv[1:8])
    model_view = translate(0, 0, -2) @ rotate(rot_x, "x") @ rotate(rot_y, "y") @ scale(-1, 1, 1)
    clip = frustum(-0.5, 0.5, -0.5, 0.5, 1, 100) @ model_view @ np.array([x, y, z, 1.0])
    ndc = clip[0:3] / clip[3]
    column = (ndc[0] + 1) * width / 2
    row = (ndc[1] + 1) * height / 2
    print(int(math.floor(column)), int(math.floor(row)))


if __name__ == "__main__":
    main()

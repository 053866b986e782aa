#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# A FUSE file system over a folder that behaves as some phones' storage
# does: no rename at all (ENOSYS) and, where given, room for only so many
# bytes (ENOSPC beyond). Through libfuse's high-level layer, as most FUSE
# file systems are, so that a file removed while it is open becomes a hidden
# rename, which fails here as every rename does.
#   odd_medium.py FOLDER MOUNT_POINT [CAPACITY_BYTES]
# Runs in the foreground until the mount point is unmounted.
import errno
import os
import sys

try:
    import fusepy as fuse  # Debian's python3-fusepy
except ImportError:
    import fuse


class OddMedium(fuse.Operations):
    def __init__(self, root, capacity):
        self.root = root
        self.capacity = capacity

    def _path(self, path):
        return os.path.join(self.root, path.lstrip('/'))

    def _used(self):
        return sum(os.path.getsize(os.path.join(self.root, name)) for name in os.listdir(self.root))

    def getattr(self, path, fh=None):
        st = os.lstat(self._path(path))
        return {key: getattr(st, key) for key in
                ('st_mode', 'st_nlink', 'st_uid', 'st_gid', 'st_size', 'st_atime', 'st_mtime', 'st_ctime')}

    def readdir(self, path, fh):
        return ['.', '..'] + os.listdir(self._path(path))

    def open(self, path, flags):
        return os.open(self._path(path), flags & ~os.O_CREAT)

    def create(self, path, mode, fi=None):
        return os.open(self._path(path), os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def write(self, path, data, offset, fh):
        if self.capacity is not None:
            grows = max(0, offset + len(data) - os.fstat(fh).st_size)
            if self._used() + grows > self.capacity:
                raise fuse.FuseOSError(errno.ENOSPC)
        return os.pwrite(fh, data, offset)

    def truncate(self, path, length, fh=None):
        with open(self._path(path), 'r+b') as file:
            file.truncate(length)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        os.fsync(fh)
        return 0

    def release(self, path, fh):
        os.close(fh)
        return 0

    def unlink(self, path):
        os.unlink(self._path(path))

    def rename(self, old, new):
        raise fuse.FuseOSError(errno.ENOSYS)

    def chmod(self, path, mode):
        os.chmod(self._path(path), mode)

    def chown(self, path, uid, gid):
        os.chown(self._path(path), uid, gid)

    def utimens(self, path, times=None):
        os.utime(self._path(path), times)

    def statfs(self, path):
        return {'f_bsize': 4096, 'f_frsize': 4096, 'f_blocks': 1024, 'f_bfree': 512, 'f_bavail': 512,
                'f_files': 1024, 'f_ffree': 512, 'f_favail': 512, 'f_namemax': 255}


if __name__ == '__main__':
    capacity = int(sys.argv[3]) if len(sys.argv) > 3 else None
    fuse.FUSE(OddMedium(sys.argv[1], capacity), sys.argv[2], foreground=True, nothreads=True)

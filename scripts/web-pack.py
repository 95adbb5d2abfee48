#!/usr/bin/env python3
"""Makes the web build's site from what the compiler wrote (scripts/web.sh runs it).

    scripts/web-pack.py BUILT SITE

BUILT holds quickdraw.js, quickdraw.wasm, quickdraw.data and the files of web/. SITE is
emptied and gets:
  - every file but the page and the worker under a name that carries a hash of its content
    (quickdraw.3f9c01d2e4ab.wasm): a name always means the same bytes, so a host may let
    browsers keep them for a year, and a page can only ever load the files of its own build;
  - index.html, naming those files (its own hash thereby stands for the whole build);
  - sw.js, the service worker, told the build's hash and the files to keep offline;
  - NAME.br and NAME.gz beside every file worth compressing, for a server to send to
    browsers that accept them (scripts/web-serve.py does; README.md gives the rules).
"""
import concurrent.futures
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys

HASH_CHARS = 12  # in file names: 48 bits, no collision between builds in practice
BUILD_CHARS = 16  # the build's hash, in the worker and the cache's name
COMPRESS_FROM = 1024  # bytes: smaller files gain too little from compression


def digest(data: bytes) -> str:
    return hashlib.sha256(data).hexdigest()


def hashed_name(name: str, data: bytes) -> str:
    stem, dot, ext = name.rpartition('.')
    return f'{stem}.{digest(data)[:HASH_CHARS]}.{ext}' if dot else f'{name}.{digest(data)[:HASH_CHARS]}'


def quoted_replace(text: str, old: str, new: str) -> str:
    """Replaces `old` where it stands as a whole quoted string ("icon.svg" or 'icon.svg')."""
    return re.sub(r'(["\'])' + re.escape(old) + r'\1', lambda m: m.group(1) + new + m.group(1), text)


def compress(path: pathlib.Path) -> None:
    raw = path.stat().st_size
    for suffix, command in (('.br', ['brotli', '-q', '11', '-f', '-o']), ('.gz', None)):
        out = path.with_name(path.name + suffix)
        if command:
            subprocess.run(command + [str(out), str(path)], check=True)
        else:
            with open(out, 'wb') as f:
                subprocess.run(['gzip', '-9', '-n', '-c', str(path)], stdout=f, check=True)
        if out.stat().st_size >= raw:
            out.unlink()  # no smaller: the plain file is sent instead


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    built, site = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    for tool in ('brotli', 'gzip'):
        if shutil.which(tool) is None:
            print(f'web-pack: {tool} is missing (scripts/install-deps.sh --web installs it)', file=sys.stderr)
            return 1
    read = lambda name: (built / name).read_bytes()

    # Bottom up: the icon is named in the manifest, everything in the page.
    names = {}  # plain name -> hashed name
    outputs = {}  # hashed name -> bytes
    def add(name: str, data: bytes) -> None:
        names[name] = hashed_name(name, data)
        outputs[names[name]] = data

    add('icon.svg', read('icon.svg'))
    manifest = read('manifest.webmanifest').decode()
    add('manifest.webmanifest', quoted_replace(manifest, 'icon.svg', names['icon.svg']).encode())
    for name in ('quickdraw.data', 'quickdraw.wasm', 'quickdraw.js'):
        add(name, read(name))

    page = read('index.html').decode()
    if '@BUILD@' not in page:
        print('web-pack: index.html has no @BUILD@ to fill in', file=sys.stderr)
        return 1
    build = {'files': names, 'sizes': {name: len(read(name)) for name in ('quickdraw.wasm', 'quickdraw.data')}}
    for plain in ('icon.svg', 'manifest.webmanifest'):  # the page's own links to them
        page = quoted_replace(page, plain, names[plain])
    page = page.replace('@BUILD@', json.dumps(build, sort_keys=True))
    page_bytes = page.encode()
    build_hash = digest(page_bytes)[:BUILD_CHARS]

    worker = read('sw.js').decode()
    worker = worker.replace("'@BUILD@'", json.dumps(build_hash)).replace('@FILES@', json.dumps(sorted(outputs)))

    if site.exists():
        shutil.rmtree(site)
    site.mkdir(parents=True)
    outputs['index.html'] = page_bytes
    outputs['sw.js'] = worker.encode()
    for name, data in outputs.items():
        (site / name).write_bytes(data)
    big = [site / name for name, data in outputs.items() if len(data) >= COMPRESS_FROM]
    with concurrent.futures.ThreadPoolExecutor() as pool:
        list(pool.map(compress, big))
    print(f'web-pack: build {build_hash}, {len(outputs)} files in {site}')
    return 0


if __name__ == '__main__':
    sys.exit(main())

"""texforge_textures: engine textures converted by texforge, one action per texture.

Each texture (each run of animation frames: water.00.tga, water.01.tga, ...)
is one action with the source, its size-table entries and the pinned texforge
as its only inputs, so that a shared cache serves it to everyone and a remote
executor can run it on any machine.
"""

# Sources that texforge gives a .paa by default (they can carry alpha); every
# other picture gives a .pac.
_PAA_SOURCES = ["tga", "png", "paa"]
_PICTURES = ["tga", "gif", "png", "jpg", "jpeg", "pac", "paa"]

def _two_digits(number):
    text = str(number)
    return text if len(text) >= 2 else "0" + text

def _frame(basename):
    """(prefix, number, suffix) of an animation frame's file name, else None.

    As on the command line: a number of digits only between the first two
    dots, written with at least two digits (water.5.tga is no frame).
    """
    parts = basename.split(".")
    if len(parts) < 3 or not parts[1].isdigit():
        return None
    number = int(parts[1])
    if _two_digits(number) != parts[1]:
        return None
    return (parts[0] + ".", number, "." + ".".join(parts[2:]))

def _extension(basename):
    dot = basename.rfind(".")
    return basename[dot + 1:].lower() if dot >= 0 else ""

def _runs(srcs):
    """The sources as conversions: lists of frames in order, or one file."""
    frames = {}
    for src in srcs:
        frame = _frame(src.basename)
        if frame:
            frames[(src.dirname, frame[0], frame[2], frame[1])] = src
    runs = []
    for src in srcs:
        frame = _frame(src.basename)
        if not frame:
            runs.append([src])
            continue
        prefix, number, suffix = frame[0], frame[1], frame[2]
        if (src.dirname, prefix, suffix, number - 1) in frames:
            continue  # converted by the run of an earlier frame
        run = []
        for _ in range(len(srcs)):
            key = (src.dirname, prefix, suffix, number)
            if key not in frames:
                break
            run.append(frames[key])
            number += 1
        runs.append(run)
    return runs

def _destination(src, format):
    """The texture's path below the package, as texforge names it beside its source."""
    path = src.short_path
    package = src.owner.package
    if package and path.startswith(package + "/"):
        path = path[len(package) + 1:]
    extension = format or ("paa" if _extension(src.basename) in _PAA_SOURCES else "pac")
    stem = path[:path.rfind(".")] if "." in src.basename else path
    return stem + "." + extension

def _texforge_textures_impl(ctx):
    if ctx.attr.format and ctx.attr.format not in ["pac", "paa"]:
        fail("format must be pac or paa, not " + ctx.attr.format)
    if ctx.file.texinfo and not ctx.executable.texinfo_tool:
        fail("a texinfo size table needs texinfo_tool, the texinfo program that splits it per texture")
    options = []
    if ctx.attr.size > 0:
        options.append("-size=%d" % ctx.attr.size)
    if ctx.attr.best:
        options.append("-best")
    if ctx.attr.format:
        options.append("-format=" + ctx.attr.format)

    conversions = []
    named = {}
    for run in _runs(ctx.files.srcs):
        if _extension(run[0].basename) not in _PICTURES:
            fail("%s is no picture texforge reads" % run[0].short_path)
        outputs = []
        for src in run:
            name = _destination(src, ctx.attr.format)
            if name in named:
                fail("%s and %s both convert to %s" % (named[name].short_path, src.short_path, name))
            named[name] = src
            outputs.append(ctx.actions.declare_file(name))
        conversions.append(struct(sources = run, outputs = outputs))

    # Each conversion reads a table of just its own entries, so that a changed
    # entry converts again only the textures it names. Without a table, an
    # empty one: no machine setting of the executing host slips in.
    tables = []
    if ctx.file.texinfo:
        split = ctx.actions.args()
        split.use_param_file("@%s")
        split.set_param_file_format("multiline")
        split.add(ctx.file.texinfo)
        for conversion in conversions:
            table = ctx.actions.declare_file("_%s_texinfo/%s.bin" % (ctx.label.name, conversion.outputs[0].short_path))
            split.add_all([output.basename for output in conversion.outputs])
            split.add("-o")
            split.add(table)
            tables.append(table)
        ctx.actions.run(
            executable = ctx.executable.texinfo_tool,
            arguments = ["--extract-entries", split],
            inputs = [ctx.file.texinfo],
            outputs = tables,
            mnemonic = "TexforgeSplitTable",
            progress_message = "Splitting %s for %s" % (ctx.file.texinfo.short_path, ctx.label),
        )
    else:
        empty = ctx.actions.declare_file("_%s_texinfo/empty.bin" % ctx.label.name)
        ctx.actions.write(empty, "")
        tables = [empty for _ in conversions]

    textures = []
    for conversion, table in zip(conversions, tables):
        arguments = ctx.actions.args()
        arguments.add_all(options)
        # Outputs are fresh in every action; -force keeps an old one left
        # by a local run from passing for up to date.
        arguments.add("-force")
        arguments.add(table, format = "-texinfo=%s")
        arguments.add(conversion.outputs[0].dirname, format = "-out=%s")
        arguments.add(conversion.sources[0])
        ctx.actions.run(
            executable = ctx.executable.texforge,
            arguments = [arguments],
            inputs = conversion.sources + [table],
            outputs = conversion.outputs,
            # One texture per action: Bazel runs the actions side by side.
            env = {"TEXFORGE_THREADS": "1"},
            mnemonic = "TexforgeConvert",
            progress_message = "Converting %s" % conversion.outputs[0].short_path,
        )
        textures.extend(conversion.outputs)
    return [DefaultInfo(files = depset(textures))]

texforge_textures = rule(
    implementation = _texforge_textures_impl,
    doc = "Engine textures converted by texforge, one action per texture or animation run.",
    attrs = {
        "srcs": attr.label_list(allow_files = True, doc = "TGA, GIF, PNG, JPEG, PAC or PAA pictures"),
        "texforge": attr.label(
            executable = True,
            cfg = "exec",
            allow_single_file = True,
            mandatory = True,
            doc = "the texforge program to run (pin one: a new one converts everything again)",
        ),
        "texinfo": attr.label(allow_single_file = True, doc = "a TexInfo.bin size table"),
        "texinfo_tool": attr.label(
            executable = True,
            cfg = "exec",
            allow_single_file = True,
            doc = "the texinfo program of the same texforge, which splits the table per texture",
        ),
        "size": attr.int(default = 0, doc = "-size=: the largest edge; 0: none"),
        "best": attr.bool(default = False, doc = "-best: the closest palette for PAC textures"),
        "format": attr.string(doc = "pac or paa (-format=); default: texforge's choice by source"),
    },
)

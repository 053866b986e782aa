# SPDX-License-Identifier: MIT
"""The declarations a header of the core's platform folders exports, one a
line, in words both platforms share, for tests/layout_test.sh to compare:

    function NAME(PARAMETER TYPES) -> RESULT
    function CLASS::NAME(PARAMETER TYPES) -> RESULT    (public members)
    type NAME

Comments, blank space and parameter names do not count; the platform's own
words for the same thing are put in shared ones (a descriptor and a handle
are both "file", a path in UTF-8 and one in UTF-16 both "path").

    declarations.py HEADER
"""
import re
import sys

# The platform's words for one thing, as a parameter or result type.
SHARED_WORDS = [
    (r"\bUniqueFd\b", "File"),
    (r"\bHandle\b", "File"),
    (r"\bHANDLE\b", "file"),
    (r"\bconst char\s*\*", "path"),
    (r"\bconst std::string&", "path"),
    (r"\bconst std::wstring&", "path"),
    (r"\bstd::wstring\b", "std::string"),
    (r"\bconst struct stat&", "identity"),
    (r"\bconst FileIdentity&", "identity"),
    (r"\bDWORD\b", "platform_error"),
]


def without_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    return re.sub(r"^\s*#[^\n]*", " ", text, flags=re.M)


def parameter_type(parameter):
    parameter = parameter.split("=")[0].strip()
    if parameter in ("", "void"):
        return ""
    # The last word is the name where more than a type is written.
    words = re.match(r"(.*?[\s&*])([A-Za-z_]\w*)$", parameter)
    type_ = words.group(1) if words and words.group(1).strip() not in ("", "const", "struct") else parameter
    type_ = shared(type_)
    # Every int the core's platform files take is a descriptor.
    return "file" if type_ == "int" else type_


def shared(type_):
    type_ = " ".join(type_.split())
    type_ = re.sub(r"\s*([&*])", r"\1", type_)
    for platform, common in SHARED_WORDS:
        type_ = re.sub(platform, common, type_)
    return type_.strip()


def split_parameters(text):
    depth, current, parts = 0, "", []
    for c in text:
        if c in "<([{":
            depth += 1
        elif c in ">)]}":
            depth -= 1
        if c == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += c
    parts.append(current)
    return [p for p in (parameter_type(p) for p in parts) if p]


FUNCTION = re.compile(
    r"^(?:inline\s+|static\s+|constexpr\s+|explicit\s+|virtual\s+)*(?P<result>[\w:<>,\s&*]*?)\s*\b(?P<name>~?\w+)\s*\((?P<parameters>.*)\)\s*(?:const\s*)?(?:=\s*\w+\s*)?$",
    re.S,
)


def declarations(text):
    found = []
    scope = []  # for each open brace: the class name, or None
    access = []
    statement = ""
    for token in re.split(r"([{};])", without_comments(text)):
        if token == "{":
            head = " ".join(statement.split())
            named = re.match(r"^(?:class|struct)\s+(\w+)", head)
            enum = re.match(r"^enum(?:\s+class)?\s+(\w+)", head)
            if named and not scope_is_private(scope, access):
                found.append(f"type {qualified(scope, named.group(1))}")
            if enum and not scope_is_private(scope, access):
                found.append(f"type {qualified(scope, enum.group(1))}")
            function = FUNCTION.match(head)
            if named:
                scope.append(named.group(1))
                access.append("private" if head.startswith("class") else "public")
            elif function and not head.startswith(("namespace", "enum")):
                add_function(found, scope, access, head)
                scope.append("{body}")
                access.append("private")
            else:
                scope.append(None)
                access.append(access[-1] if access else "public")
            statement = ""
        elif token == "}":
            if scope:
                scope.pop()
                access.pop()
            statement = ""
        elif token == ";":
            head = " ".join(statement.split())
            statement = ""
            if head and "(" in head and not head.startswith(("using", "typedef", "return")):
                add_function(found, scope, access, head)
        else:
            while True:
                label = re.match(r"^\s*(public|private|protected)\s*:(?!:)", token)
                if not label:
                    break
                if access:
                    access[-1] = label.group(1)
                token = token[label.end():]
            statement += token
    return found


def scope_is_private(scope, access):
    return "{body}" in scope or (access and access[-1] != "public" and any(s for s in scope))


def qualified(scope, name):
    classes = [s for s in scope if s and s != "{body}"]
    return "::".join(classes + [name])


def add_function(found, scope, access, head):
    if scope_is_private(scope, access):
        return
    function = FUNCTION.match(head)
    if not function or function.group("name") in ("operator", "if", "while", "for", "switch"):
        return
    name = function.group("name")
    if "operator" in head or "= delete" in head or "= default" in head:
        return
    result = shared(function.group("result"))
    if result in ("", "explicit"):
        return  # a constructor
    parameters = ", ".join(split_parameters(function.group("parameters")))
    found.append(f"function {qualified(scope, name)}({parameters}) -> {result}")


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as header:
        for line in declarations(header.read()):
            print(line)

#!/usr/bin/env python3
"""Groups a target's sources into unity batches that compile together.

A unity batch is one translation unit, so what a source keeps to itself (the
names of its anonymous namespace, its static functions and variables, its
using-declarations, the macros it leaves defined) meets the next sources of the batch. Two sources
that keep the same name, or one that leaves a macro defined and another that
uses the word, must not share a batch: this script puts each source in the
first batch, in the order given (sources of one folder stay together), that
has room and holds no source it clashes with (of the last eight batches,
so that a batch keeps to neighbouring folders).

The file-local names come from universal-ctags (tools/install-packages).

A source also clashes with another that includes (directly or not) a project
header defining a name the source keeps.

Sources under a folder given by --cold (code that the tests and fuzz
targets barely run, which the build may compile without optimisation and
without the fuzzer's coverage) never share a batch with the others: their
batches are named "cold<n>". A folder or source marked "!" inside a cold
folder stays with the others; the longest path that holds a source decides,
"!" on a tie. A source listed in the --fuzzed file (one path from the root a
line, "#" comments), whose coverage steers a fuzz target, stays with the
others too: the fuzz target runs it, covered and optimised.

Sources given by --together (sources whose code inlines definitions the
others of the group keep: roads that must meet in one translation unit)
form one batch of their own, whatever the batch size and the order; they
must not clash with one another.

Input:  --batch N; --root DIR, the tree whose headers are read; --cold
        TARGET=PATH[,PATH...] (folders or sources from the root, "!" before
        those that stay optimised), any number; --fuzzed FILE; --together
        TARGET=PATH,PATH[,...] (sources from the root), any number; then for
        each target TARGET=FILE[,HEADER...]: FILE lists its sources, one path
        a line, in build order; the HEADERs are its precompiled headers,
        which every source sees.
Output: one line a source, "<target> <batch> <path>", on standard output; the
        batch is a number, or "cold" and a number.
"""
import argparse
import collections
import json
import os
import re
import subprocess
import sys

# Test macros that ctags reads as functions declared in the anonymous
# namespace of every test source.
MACROS_DE_TEST = re.compile(
    r"^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|TYPED_TEST_SUITE|TYPED_TEST_SUITE_P|"
    r"REGISTER_TYPED_TEST_SUITE_P|INSTANTIATE_TEST_SUITE_P|INSTANTIATE_TYPED_TEST_SUITE_P|"
    r"MATCHER|MATCHER_P|MATCHER_P2|ACTION|ACTION_P)$")
MOT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
UTILISE = re.compile(r"^\s*using\s+(?!namespace\b)((?:[A-Za-z_][A-Za-z0-9_]*::)+([A-Za-z_][A-Za-z0-9_]*))\s*;", re.M)


def tags(fichiers, *options):
    """The tags universal-ctags reads in the files, one dictionary each."""
    sortie = subprocess.run(
        ["ctags", "--language-force=c++", *options, "--output-format=json", "-f", "-", "-L", "-"],
        input="\n".join(fichiers), capture_output=True, text=True, check=True).stdout
    for ligne in sortie.splitlines():
        try:
            tag = json.loads(ligne)
        except ValueError:
            continue
        if tag.get("_type") == "tag":
            yield tag


def noms_locaux(sources):
    """{source: (set of file-local names, set of macros left defined)}."""
    locaux = {s: set() for s in sources}
    macros = {s: set() for s in sources}
    for tag in tags(sources, "--kinds-c++=+pl-l", "--fields=+sKZE", "--extras=+q"):
        if tag.get("path") not in locaux:
            continue
        nom = tag["name"]
        if "::" in nom or MACROS_DE_TEST.match(nom):
            continue
        genre = tag.get("kind")
        portee = tag.get("scope", "")
        derniere = portee.rsplit("::", 1)[-1]
        if genre == "macro":
            macros[tag["path"]].add(nom)
        elif derniere.startswith("__anon") and tag.get("scopeKind") in ("namespace", "enum"):
            locaux[tag["path"]].add(nom)
        elif tag.get("scopeKind") in (None, "namespace") and genre in (
                "variable", "class", "struct", "union", "enum", "typedef"):
            # A constant at namespace scope is local to its source; any other
            # such definition met twice in one batch is a redefinition.
            locaux[tag["path"]].add(nom)
        elif tag.get("scopeKind") == "enum" and genre == "enumerator":
            # The enumerators of a plain enumeration join its namespace.
            locaux[tag["path"]].add(nom)
        elif tag.get("file") and tag.get("scopeKind") in (None, "namespace") and genre in (
                "function", "variable", "prototype"):
            locaux[tag["path"]].add(nom)
    return locaux, macros


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
GENRES_ENTETE = ("function", "variable", "class", "struct", "union", "enum", "typedef", "enumerator")


class CEntetes:
    """The project's headers: what each includes, and the names each defines
    at namespace scope (a function too: one of the same parameters makes a
    call ambiguous)."""

    def __init__(self, racine):
        self.racine = racine
        entetes = []
        for dossier, sous, fichiers in os.walk(racine):
            sous[:] = [d for d in sous if not d.startswith((".", "build"))]
            entetes += [os.path.join(dossier, f) for f in fichiers if f.endswith(".h")]
        self.noms = collections.defaultdict(set)
        for tag in tags(entetes, "--fields=+sKZ"):
            if "__anon" in tag.get("scope", ""):
                continue
            if tag.get("kind") in GENRES_ENTETE and tag.get("scopeKind") in (None, "namespace", "enum"):
                self.noms[tag["path"]].add(tag["name"])
        self.inclus = {}
        self.atteints = {}

    def _inclus(self, chemin, texte=None):
        if chemin not in self.inclus:
            if texte is None:
                try:
                    with open(chemin, encoding="utf-8", errors="replace") as f:
                        texte = f.read()
                except OSError:
                    texte = ""
            trouves = []
            for nom in INCLUDE.findall(texte):
                for base in (self.racine, os.path.dirname(chemin)):
                    candidat = os.path.normpath(os.path.join(base, nom))
                    if os.path.isfile(candidat):
                        trouves.append(candidat)
                        break
            self.inclus[chemin] = trouves
        return self.inclus[chemin]

    def noms_atteints(self, source, texte):
        """The names that the headers a source includes, directly or not, define."""
        vus = set()
        pile = list(self._inclus(source, texte))
        while pile:
            h = pile.pop()
            if h in vus:
                continue
            vus.add(h)
            pile.extend(self._inclus(h))
        noms = set()
        for h in vus:
            noms |= self.noms.get(h, set())
        return noms


def lots_cible(sources, taille, entetes, pch, froid=lambda s: False, ensembles=()):
    """The batches of one target: [(cold, [source, ...]), ...]; each group of
    ensembles (sets of absolute paths) one batch of its own, in the order of
    the sources."""
    # A source generated by the build (the message blocks) does not exist yet
    # and compiles alone.
    sources = [s for s in sources if os.path.isfile(s)]
    locaux, macros = noms_locaux(sources)
    textes = {}
    for s in sources:
        with open(s, encoding="utf-8", errors="replace") as f:
            textes[s] = f.read()
    # A using-declaration ("using test::Octets;") takes its name into the
    # source's namespace as well; two of one entity may meet.
    utilises = {s: {nom: cible for cible, nom in UTILISE.findall(textes[s])} for s in sources}
    for s in sources:
        locaux[s].update(utilises[s])
    # A macro left defined (no #undef in its source) reaches every later
    # source of its batch: it clashes with any source using the word.
    restantes = {s: {m for m in macros[s] if not re.search(r"#\s*undef\s+" + m + r"\b", textes[s])}
                 for s in sources}
    toutes_macros = set().union(*restantes.values()) if restantes else set()
    mots = {}
    for s in sources:
        mots[s] = toutes_macros.intersection(MOT.findall(textes[s])) if toutes_macros else set()

    # A name a source keeps that a header another source includes defines
    # too is ambiguous once both share a batch. The precompiled headers
    # reach every source.
    communs_pch = set()
    for h in pch:
        communs_pch |= entetes.noms_atteints(h, '#include "%s"\n' % h)
    des_entetes = {s: entetes.noms_atteints(os.path.abspath(s), textes[s]) | communs_pch for s in sources}

    def communs(a, b):
        return any(not (n in utilises[a] and utilises[a][n] == utilises[b].get(n)) for n in locaux[a] & locaux[b])

    def heurte(a, b):
        return (communs(a, b) or bool(restantes[a] & mots[b]) or bool(restantes[b] & mots[a])
                or bool((locaux[a] & des_entetes[b]) - des_entetes[a])
                or bool((locaux[b] & des_entetes[a]) - des_entetes[b]))

    # Only the last few batches take a source, so that a batch keeps to
    # neighbouring folders, whose sources share most headers.
    # Cold sources form batches of their own.
    lots = {False: [], True: []}
    groupes = [[s for s in sources if os.path.abspath(s) in e] for e in ensembles]
    for groupe in groupes:
        for i, a in enumerate(groupe):
            for b in groupe[i + 1:]:
                if heurte(a, b):
                    raise SystemExit("vj_unity_groups: %s and %s, to compile together, clash" % (a, b))
    ensemble = {s for groupe in groupes for s in groupe}
    for s in sources:
        if s in ensemble:
            continue
        suite = lots[froid(s)]
        for lot in suite[-8:]:
            if len(lot) < taille and not any(heurte(s, autre) for autre in lot):
                lot.append(s)
                break
        else:
            suite.append([s])
    return ([(False, lot) for lot in lots[False]] + [(False, groupe) for groupe in groupes if groupe] +
            [(True, lot) for lot in lots[True]])


def est_froid(source, chemins):
    """Whether the longest of the (path, cold) pairs that holds the source
    says it is cold; of two paths as long, the one that keeps it optimised."""
    trouves = [(len(c), not froid) for c, froid in chemins if source == c or (c.endswith("/") and source.startswith(c))]
    return not max(trouves)[1] if trouves else False




def sources_couvertes(fichier, racine):
    """The absolute paths that the --fuzzed file lists."""
    if not fichier:
        return set()
    with open(fichier, encoding="utf-8") as f:
        lignes = [l.split("#", 1)[0].strip() for l in f]
    return {os.path.join(racine, l) for l in lignes if l}


def main():
    args = argparse.ArgumentParser()
    args.add_argument("--batch", type=int, required=True)
    args.add_argument("--root", required=True)
    args.add_argument("--cold", action="append", default=[], help="TARGET=[!]PATH[,[!]PATH...]")
    args.add_argument("--fuzzed", help="the sources that stay with the others, one a line")
    args.add_argument("--together", action="append", default=[], help="TARGET=PATH,PATH[,...]")
    args.add_argument("cibles", nargs="+", help="TARGET=SOURCES-FILE[,PCH-HEADER...]")
    opts = args.parse_args()
    racine = os.path.abspath(opts.root)
    couverts = sources_couvertes(opts.fuzzed, racine)
    entetes = CEntetes(racine)
    froids = collections.defaultdict(list)
    for arg in opts.cold:
        cible, _, chemins = arg.partition("=")
        for c in chemins.split(","):
            chaud = c.startswith("!")
            c = os.path.join(racine, c.lstrip("!").strip("/"))
            if c:
                froids[cible].append((c if c.endswith((".cpp", ".cc", ".cxx")) else c + "/", not chaud))
    ensembles = collections.defaultdict(list)
    for arg in opts.together:
        cible, _, chemins = arg.partition("=")
        ensembles[cible].append({os.path.join(racine, c.strip("/")) for c in chemins.split(",") if c})
    for arg in opts.cibles:
        cible, _, reste = arg.partition("=")
        liste, *pch = reste.split(",")
        with open(liste, encoding="utf-8") as f:
            sources = [l.strip() for l in f if l.strip()]
        lots = lots_cible(sources, opts.batch, entetes, pch,
                          lambda s, chemins=froids.get(cible, []):
                          os.path.abspath(s) not in couverts and est_froid(os.path.abspath(s), chemins),
                          ensembles.get(cible, ()))
        numeros = collections.Counter()
        for froid, lot in lots:
            nom = ("cold%d" if froid else "%d") % numeros[froid]
            numeros[froid] += 1
            for s in lot:
                print(cible, nom, s)
    return 0


if __name__ == "__main__":
    sys.exit(main())

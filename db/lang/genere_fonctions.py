#!/usr/bin/env python3
"""Writes the engine's language function declarations from their table.

    genere_fonctions.py <FonctionsQB7.txt> <output folder>

writes, in the output folder:
  StubsQB7.cpp     the stubs (one per syntax row with a facade), the
                   signatures, the syntax arrays and gstTabFonction7;
  FonctionsQB7.inc one line per function entry, {identifier, name, number
                   of syntaxes, position whose syntaxes it uses}, for the
                   names block and the fixture assembler.
The table's format is described at its head. A malformed table stops the
build with the line at fault. Files are rewritten only when they change.
"""

import os
import re
import sys

CHAINES = {0x2F, 0x30, 0x31, 0x38, 0x3B, 0x43, 0x44, 0x45, 0x54, 0x69, 0x75, 0x76, 0x7A, 0x7F, 0x807A, 0x83,
           0x70084, 0x90084, 0xA0084, 0xB0084}
CHAINES_VIDES = {0x79, 0x7E}
ENTIERS = {0x1, 0x8001, 0x8, 0x208, 0x8008}
ENTIERS_8 = {0x9, 0x209, 0x8009}
VALEURS = {0x1F, 0x21F}
TABLEAUX = {0x53, 0x253}
CHAINES_ADRESSE = {0x4010: "CXYString<wchar_t>", 0x4012: "CXYString<char>"}
DESCRIPTIONS = {0x35, 0x36, 0x37}
JAUGES = {0x7B}
MEMOS = {0x1E}
MANIPS = {0x50, 0x8050}
# The classes of the engine's objects by type reference (bits 16-31 of 0x6F).
CLASSES = {1: "CKLRecord", 2: "CKLRecordItem", 3: "CBackupDesc", 4: "CKLTask", 5: "CFTDesc",
           6: "COptimisationPlanifiee", 7: "CKLRSConfig", 8: "CMatViewPlanificationDINO"}
CODES = {"1", "8", "9", "14", "19", "28", "30", "31", "111", "112", "121", "130", "-"}
NB_FONCTIONS = 404
COMPOSANTE = 7
# Flags of every entry besides bit 16: bits 17, 24, 30 and 31.
FLAGS_COMMUNS = (1 << 17) | (1 << 24) | (1 << 30) | (1 << 31)
SANS_SECTION = 1 << 16


class Erreur(Exception):
    pass


def entier(s, n):
    try:
        return int(s, 0)
    except ValueError:
        raise Erreur("line %d: %r is no number" % (n, s))


def lit(chemin):
    fonctions = {}
    par_nom = {}
    syntaxes = {}
    with open(chemin, encoding="utf-8") as f:
        for n, ligne in enumerate(f, 1):
            ligne = ligne.split("#", 1)[0].strip() if not ligne.lstrip().startswith("syntaxe") else ligne.strip()
            if not ligne:
                continue
            if ligne.startswith("fonction "):
                mots = ligne.split()
                if len(mots) < 3:
                    raise Erreur("line %d: a function takes an identifier and a name" % n)
                ident = entier(mots[1], n)
                if ident != len(fonctions) + 1:
                    raise Erreur("line %d: function %d out of order" % (n, ident))
                st = {"id": ident, "nom": mots[2], "section": False, "genre": 0x81, "partage": None,
                      "indice": ident - 1, "ligne": n}
                for m in mots[3:]:
                    if m == "section":
                        st["section"] = True
                    elif m.startswith("genre="):
                        st["genre"] = entier(m[6:], n)
                    elif m.startswith("partage="):
                        st["partage"] = entier(m[8:], n)
                    elif m.startswith("indice="):
                        st["indice"] = entier(m[7:], n)
                    else:
                        raise Erreur("line %d: unknown word %r" % (n, m))
                if st["nom"] in par_nom:
                    raise Erreur("line %d: function %s declared twice" % (n, st["nom"]))
                fonctions[ident] = st
                par_nom[st["nom"]] = st
            elif ligne.startswith("syntaxe "):
                champs = [c.strip() for c in ligne[len("syntaxe "):].split("|")]
                if len(champs) != 5:
                    raise Erreur("line %d: a syntax row has five fields" % n)
                tete = champs[0].split()
                if len(tete) != 2:
                    raise Erreur("line %d: a syntax row begins with the function and the overload" % n)
                nom, ov = tete[0], entier(tete[1], n)
                if nom not in par_nom:
                    raise Erreur("line %d: unknown function %s" % (n, nom))
                if ":" not in champs[1]:
                    raise Erreur("line %d: the signature is 'result: parameters'" % n)
                res, params = champs[1].split(":", 1)
                params = params.split()
                plus = bool(params) and params[-1] == "+"
                if plus:
                    params = params[:-1]
                code = champs[4]
                if code not in CODES:
                    raise Erreur("line %d: unknown result code %r" % (n, code))
                # "/b": a boolean read as its first byte, sign-extended.
                octets = [p.endswith("/b") for p in params]
                params = [p[:-2] if p.endswith("/b") else p for p in params]
                row = {"nom": nom, "ov": ov, "resultat": entier(res.strip(), n),
                       "params": [entier(p, n) for p in params], "octets": octets, "plus": plus, "facade": champs[2],
                       "valeurs": [v.strip() for v in champs[3].split(",") if v.strip()], "code": code, "ligne": n}
                if len(row["params"]) > 20:
                    raise Erreur("line %d: more than 20 parameters" % n)
                tab = syntaxes.setdefault(nom, {})
                if ov in tab:
                    raise Erreur("line %d: overload %d of %s given twice" % (n, ov, nom))
                tab[ov] = row
            else:
                raise Erreur("line %d: neither a function nor a syntax" % n)
    if len(fonctions) != NB_FONCTIONS:
        raise Erreur("%d function entries instead of %d" % (len(fonctions), NB_FONCTIONS))
    for nom, tab in syntaxes.items():
        if sorted(tab) != list(range(len(tab))):
            raise Erreur("the overloads of %s are not 0 to %d" % (nom, len(tab) - 1))
        if par_nom[nom]["partage"] is not None:
            raise Erreur("%s shares another entry's syntaxes: it has no rows of its own" % nom)
    for st in fonctions.values():
        if st["partage"] is not None and st["partage"] not in fonctions:
            raise Erreur("line %d: shares an unknown entry" % st["ligne"])
    return fonctions, syntaxes


def lecture(type_, k):
    base = type_ & 0xFFFF if (type_ & 0xFF) != 0x84 else type_
    acces = "ppParametre[%d]" % k
    if type_ in CHAINES or base in CHAINES:
        return "*static_cast<const wchar_t* const*>(%s)" % acces
    if type_ in CHAINES_VIDES:
        return "s_pszOuVide(*static_cast<const wchar_t* const*>(%s))" % acces
    if type_ in ENTIERS:
        return "*static_cast<const int*>(%s)" % acces
    if type_ in ENTIERS_8:
        return "*static_cast<const long long*>(%s)" % acces
    if type_ in VALEURS:
        return "static_cast<const CAny*>(%s)" % acces
    if type_ in TABLEAUX:
        return "*static_cast<const STTabAny*>(%s)" % acces
    if type_ in CHAINES_ADRESSE:
        return "static_cast<%s*>(%s)" % (CHAINES_ADRESSE[type_], acces)
    if type_ in DESCRIPTIONS:
        return "*static_cast<IQBDescription* const*>(%s)" % acces
    if type_ in JAUGES:
        return "*static_cast<IJaugeExec* const*>(%s)" % acces
    if type_ in MEMOS:
        return "*static_cast<CKLMemoImage* const*>(%s)" % acces
    if type_ in MANIPS:
        return "*static_cast<const STManipAUB*>(%s)" % acces
    if type_ == 0xB:
        return "*static_cast<const float*>(%s)" % acces
    if type_ == 0x800C:
        return "*static_cast<const double*>(%s)" % acces
    if type_ == 0x800A:
        return "*static_cast<const CMoney*>(%s)" % acces
    if (type_ & 0xFFFF) == 0x6F and (type_ >> 16) in CLASSES:
        return "*static_cast<%s* const*>(%s)" % (CLASSES[type_ >> 16], acces)
    raise Erreur("parameter type 0x%X has no reading yet: give it one in genere_fonctions.py" % type_)


def valeur(v, ligne):
    if v == "null":
        return "static_cast<const wchar_t*>(nullptr)"
    if v == "nullvalue":
        return "static_cast<const CAny*>(nullptr)"
    if v == "nogauge":
        return "static_cast<IJaugeExec*>(nullptr)"
    if v.startswith('"') and v.endswith('"') and len(v) >= 2:
        return "L" + v
    if re.fullmatch(r"-?(0x[0-9A-Fa-f]+|[0-9]+)", v):
        return v
    raise Erreur("line %d: unknown supplied value %r" % (ligne, v))


def stub(row):
    nom = "KLL_%s_%d" % (row["nom"], row["ov"])
    if row["facade"] == "rien":
        # A syntax that does nothing: no parameter, no result.
        return nom, "int %s(STKLAppel* /*pstAppel*/, void* /*pComposante*/, void** /*ppParametre*/) { return 0; }\n" % nom
    try:
        lectures = ["*static_cast<const signed char*>(ppParametre[%d])" % k if row["octets"][k] else lecture(t, k)
                    for k, t in enumerate(row["params"])]
    except Erreur as e:
        raise Erreur("line %d: %s" % (row["ligne"], e))
    args = lectures + [valeur(v, row["ligne"]) for v in row["valeurs"]]
    appel = "s_pclComposante(pComposante)->%s(%s)" % (row["facade"], ", ".join(args))
    code = row["code"]
    p_appel = "STKLAppel* pstAppel" if code != "-" else "STKLAppel* /*pstAppel*/"
    p_param = "void** ppParametre" if row["params"] else "void** /*ppParametre*/"
    corps = []
    if code == "-":
        corps.append("  %s;" % appel)
    elif code in ("1",):
        corps.append("  int nResultat = %s ? 1 : 0;" % appel)
    elif code == "8":
        corps.append("  int nResultat = %s;" % appel)
    elif code in ("9",):
        corps.append("  long long nResultat = %s;" % appel)
    elif code == "14":
        corps.append("  std::uintptr_t nResultat = reinterpret_cast<std::uintptr_t>(%s);" % appel)
    elif code in ("121", "130"):
        corps.append("  CXYString<wchar_t> nResultat = %s;" % appel)
    elif code == "19":
        corps.append("  CXYString<char> nResultat = %s;" % appel)
    elif code == "28":
        corps.append("  CKLBIN nResultat = %s;" % appel)
    elif code == "31":
        corps.append("  CAny nResultat = %s;" % appel)
    elif code == "30":
        # The reference that comes with the memo passes to the machine.
        corps.append("  CKLMemoImage* nResultat = %s;" % appel)
    elif code == "111":
        # A task object: the machine takes its component-object face (null
        # stays null), and with it the reference the facade gave.
        corps.append("  CKLTask* pclObjet = %s;" % appel)
        corps.append("  IObjetComposante* nResultat = pclObjet != nullptr ? "
                     "static_cast<IObjetComposante*>(static_cast<CObjetComposanteBase*>(pclObjet)) : nullptr;")
    elif code == "112":
        corps.append("  IKLTableau* nResultat = %s;" % appel)
    if code != "-":
        # The machine takes a string or buffer as its characters (null: an
        # empty one) and shares it; the stub's own reference goes with the
        # local, on every path, once.
        adresse = {"121": "nResultat.pszGetBuffer()", "130": "nResultat.pszGetBuffer()",
                  "19": "nResultat.pszGetBuffer()", "28": "nResultat.pbyGetBuffer()"}.get(code, "&nResultat")
        corps.append("  pstAppel->piVM->RetourFonctionComposante(pstAppel->nNbParametre, %s, %s);" % (adresse, code))
    corps.append("  return 0;")
    return nom, "int %s(%s, void* pComposante, %s) {\n%s\n}\n" % (nom, p_appel, p_param, "\n".join(corps))


def ecrit_si_change(chemin, texte):
    if os.path.exists(chemin):
        with open(chemin, encoding="utf-8") as f:
            if f.read() == texte:
                return
    with open(chemin, "w", encoding="utf-8") as f:
        f.write(texte)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        fonctions, syntaxes = lit(sys.argv[1])
        stubs, sigs, tabs = [], [], []
        for nom in [st["nom"] for st in fonctions.values()]:
            if nom not in syntaxes:
                continue
            entrees = []
            for ov in range(len(syntaxes[nom])):
                row = syntaxes[nom][ov]
                sig = "kSig_%s_%d" % (nom, ov)
                mots = [row["resultat"]] + row["params"]
                # The zero after the parameters ends the signature.
                sigs.append("alignas(4) const std::uint32_t %s[] = {%s, 0};" %
                            (sig, ", ".join("0x%X" % m for m in mots)))
                if row["facade"] == "-":
                    pfn = "nullptr"
                else:
                    nom_stub, texte = stub(row)
                    stubs.append(texte)
                    pfn = "reinterpret_cast<void*>(&%s)" % nom_stub
                compte = len(row["params"]) | (0x80 if row["plus"] else 0)
                entrees.append("    {%s, 0, 0, %s, 0x%02X, 0, 0}," % (pfn, sig, compte))
            tabs.append("const STKLSyntaxe gst%s7[] = {\n%s\n};" % (nom, "\n".join(entrees)))
        lignes_f, lignes_inc = [], []
        for st in fonctions.values():
            source = fonctions[st["partage"]] if st["partage"] is not None else st
            n = len(syntaxes.get(source["nom"], {}))
            tab = "gst%s7" % source["nom"] if n else "nullptr"
            flags = FLAGS_COMMUNS | (0 if st["section"] else SANS_SECTION) | (st["genre"] << 32)
            lignes_f.append("    {s_pszNumero(%d), nullptr, nullptr, 0x%XULL, %d, %d, %d, %s}," %
                            (st["id"], flags, st["indice"], COMPOSANTE, n, tab))
            lignes_inc.append('{%d, "%s", %d, %d},' % (st["id"], st["nom"], n, source["id"] - 1))
        source = (
            "// Written by db/lang/genere_fonctions.py from db/lang/FonctionsQB7.txt: edit the table.\n"
            "#include <cstdint>\n\n"
            '#include "db/clientserver/CKLTask.h"\n'
            '#include "db/component/CComposanteQuillbase.h"\n'
            '#include "db/lang/FonctionsQB7.h"\n'
            '#include "include/IKLLibrary.h"\n'
            '#include "include/IVM.h"\n'
            '#include "include/STKLFonction.h"\n'
            '#include "include/IJaugeExec.h"\n'
            '#include "include/IQBDescription.h"\n'
            '#include "include/STManipAUB.h"\n'
            '#include "util/any/CAny.h"\n'
            '#include "util/strings/CKLBIN.h"\n'
            '#include "util/strings/CXYString.h"\n'
            '#include "util/strings/STTabAny.h"\n'
            '#include "util/values/CKLMemoImage.h"\n'
            '#include "util/values/CMoney.h"\n\n'
            "namespace vj {\n\n"
            "class IKLTableau;\n" + "".join("class %s;\n" % c for c in sorted(CLASSES.values())) +
            "\nnamespace {\n\n"
            "CComposanteQuillbase* s_pclComposante(void* p) {\n"
            "  return static_cast<CComposanteQuillbase*>(static_cast<IKLLibrary*>(p));\n}\n\n"
            "[[maybe_unused]] const wchar_t* s_pszOuVide(const wchar_t* psz) {\n"
            "  return psz != nullptr ? psz : CXYString<wchar_t>::ChaineVide;\n}\n\n"
            "// An entry's first word: its name number in the names block.\n"
            "const char* s_pszNumero(std::uintptr_t n) { return reinterpret_cast<const char*>(n); }\n\n"
            + "\n".join(stubs) + "\n" + "\n".join(sigs) + "\n\n" + "\n\n".join(tabs) +
            "\n\n}  // namespace\n\n"
            "const STKLFonction gstTabFonction7[kNB_FONCTIONS_QB7] = {\n" + "\n".join(lignes_f) + "\n};\n\n"
            "}  // namespace vj\n")
        dossier = sys.argv[2]
        os.makedirs(dossier, exist_ok=True)
        ecrit_si_change(os.path.join(dossier, "StubsQB7.cpp"), source)
        ecrit_si_change(os.path.join(dossier, "FonctionsQB7.inc"),
                        "// Written by db/lang/genere_fonctions.py from db/lang/FonctionsQB7.txt.\n" +
                        "\n".join(lignes_inc) + "\n")
    except (Erreur, OSError) as e:
        sys.stderr.write("%s: %s\n" % (sys.argv[1], e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

// Binding descriptions: the text a binding target is given, split into
// pairs of element paths.
//
// CDescriptionProprieteLiaison is one bound pair: the full source text, the
// object name (the first source element when the path is split "with
// object"), the source path and the target path. A path is a list of
// element names with the operator of the separator in front of each:
//
//   separator before the element        operator
//   none (first), ".", "::"             1
//   ".."                                2
//   ":"                                 3
//   "[" (kept: the element is "[...]")  4
//
// and always ends with a terminator: an empty name with operator 0. A
// double quote opens a part that runs to the next one, inside which no
// separator counts; an element made of exactly one quoted part is kept
// without its quotes. An element with no character (a separator at the
// start, two in a row, one at the end) makes the split fail. A leading ":"
// is skipped.
//
// CDescriptionLiaison is the parsed description: one pair per line, lines
// separated by "\r\n", fields by "\t": source path, target path, source
// option, target option (the options are read and not kept). Sources are
// taken relative to a root: a source whose standard form starts with the
// root's (case and accents aside) followed by its end, "." or ":" loses the
// root's elements; one that starts like the root and goes on otherwise
// makes the whole description invalid.
//
// The standard form of a path: a leading ":" dropped, every separator
// ".", "..", ":", "::" written ".", "[" kept; the depth is the number of
// separators ("[" included), -1 for an empty path.
//
// The parser reports failure by a false result and no error: the binding
// target turns it into its user error.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vj {

class CDescriptionProprieteLiaison {
 public:
  // The operators of the elements of a path.
  enum EOperateur : int { OP_FIN = 0, OP_PROPRIETE = 1, OP_PROPRIETE_GENERIQUE = 2, OP_DEUX_POINTS = 3, OP_INDICE = 4 };
  struct STChemin {
    std::vector<std::wstring> tabNom;  // ends with the empty terminator
    std::vector<int> tabOperateur;     // parallel to tabNom
    STChemin() {
      tabNom.reserve(10);
      tabOperateur.reserve(10);
    }
    int nGetNbElement() const { return static_cast<int>(tabNom.size()); }
  };

  CDescriptionProprieteLiaison() = default;

  // Stores the text and splits it into the source path (no object name).
  bool bDecoupeNomPropriete(const wchar_t* pszTexte);
  // Stores the source text; nSaute >= 0 splits it and drops its first
  // nSaute elements, nSaute < 0 splits it with object; then splits the
  // target into the target path. False when a split fails.
  bool bDecoupeNomPropriete(const wchar_t* pszSource, const wchar_t* pszCible, int nSaute);
  // Stores the text and splits it with object.
  bool bDecoupeNomElement(const wchar_t* pszTexte);
  // Replaces the full source text and drops the first n source elements
  // (never the terminator).
  void ModifieSource(const wchar_t* pszTexte, int n);
  void SetOptionSource(const wchar_t*) {}
  void SetOptionCible(const wchar_t*) {}

  const std::wstring& sGetSource() const { return m_sSource; }
  const std::wstring& sGetNomObjet() const { return m_sNomObjet; }
  const STChemin& stGetSource() const { return m_stSource; }
  const STChemin& stGetCible() const { return m_stCible; }

  // The split of a path (the terminator appended); false, the path left
  // empty, when an element has no character.
  static bool __s_bDecoupeChaine(const wchar_t* pszTexte, STChemin& stChemin);
  // The same; the first element becomes the object name and leaves the path.
  static bool __s_bDecoupeNomProprieteAvecObjet(const wchar_t* pszTexte, std::wstring& sObjet, STChemin& stChemin);

 private:
  static void __s_Retire(STChemin& stChemin, int n);

  std::wstring m_sSource;
  std::wstring m_sNomObjet;
  STChemin m_stSource;
  STChemin m_stCible;
};

class CDescriptionLiaison {
 public:
  CDescriptionLiaison() = default;
  CDescriptionLiaison(const CDescriptionLiaison&) = delete;
  CDescriptionLiaison& operator=(const CDescriptionLiaison&) = delete;

  // Parses a description under a root (null or empty: none), the previous
  // entries deleted first. True when every line gave an entry; on failure
  // the entries already made stay (the target removes them).
  bool bDeserialise(const wchar_t* pszRacine, const wchar_t* pszDescription);
  void Vide() { m_tabPropriete.clear(); }

  int nGetNbPropriete() const { return static_cast<int>(m_tabPropriete.size()); }
  CDescriptionProprieteLiaison& operator[](int i) { return *m_tabPropriete[static_cast<std::size_t>(i)]; }

  // The source name with its old prefix replaced: both in standard form;
  // when the old prefix is not empty and the standard name begins with it
  // (case and accents aside) and then ends or goes on with ".", the new
  // prefix followed by the rest of the standard name; otherwise the name.
  static std::wstring s_RenommeLiaisonSource(const wchar_t* pszNom, const wchar_t* pszAncien,
                                             const wchar_t* pszNouveau);
  // The standard form of the first nLongueur characters (-1: all) into
  // sResultat, its depth into nProfondeur; the result's length.
  static int __s_nStandardiseLiaison(const wchar_t* pszTexte, int nLongueur, std::wstring& sResultat,
                                     int& nProfondeur);

 private:
  std::vector<std::unique_ptr<CDescriptionProprieteLiaison>> m_tabPropriete;
};

}  // namespace vj

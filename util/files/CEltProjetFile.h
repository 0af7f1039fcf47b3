// CEltProjetFile: a project element file (a window, a report, the analysis,
// a set of user rights ...), a container of numbered parts kept in several
// versions appended one after the other.
//
// File layout (little-endian):
//   0        20  typed header (CVJFile.h) with the element's file type
//   20       4   u32 save counter: 1 at creation, one more at every save
//   24       ... the first version header, then (after its parts) the next
//
// Version header at V (the first at 24):
//   V+0      8   u64 link: distance from V to the next version header; 0 for
//                the last version
//   V+8      4   u32 header length L = 13n + 53, n parts (L + 8 bytes in all)
//   V+12     4   u32 format version, major in the high 16 bits: 0x100000
//   V+16     8   u64 directory position relative to V: 57 (a format of
//                major 1 has its directory at V+32 whatever this says)
//   V+24     8   u64 distance from V to the sub-element table T; 0 when the
//                version has none (always 0 as a version header is written)
//   V+32     4   u32 minimum format version able to read it: 0xF8000
//   V+36     10  five u16: the writing library's version, 21 0 124 5 0
//   V+46     11  version text: Windows-1252, zero-terminated
//   V+57     ... the directory:
//                u32 n; n part entries {u8 type byte, u32 stored size};
//                n encoding entries {u32 encoding information, u32 first
//                coded byte}
//   V+L+8    ... the parts' data, part 0 first, each its stored size
// The fields V+32 to V+56 exist when the format's major is at least 3 or its
// minor is not 0; the encoding entries when the major is at least 10.
//
// Sub-element table at T (elements integrated in this one, each possibly an
// element file of its own):
//   T+0      4   u32 entry size, written 1060; a reader ignores it and takes
//                E from the format: 277 below 12.0 and for exactly 12.0
//                (0xC0000), 1060 otherwise
//   T+4      4   u32 count k
//   T+8      k×E entries (stSOUSELT): u64 distance from T to the data, u32
//                size, u32 reserved (0), then the name: 261 UTF-32
//                characters (E 1060) or 261 Windows-1252 bytes (E 277),
//                zero-padded; a name is at most 260 characters, its field
//                bounds it when the terminator is missing
//   T+8+kE   ... the data: sub-element 0 there whatever its entry says, the
//                others at T + their distance
//
// Choosing one language of a multilingual part (language L): a negative L
// takes the last of the first |L| - 1 entries (the first when there are
// none); a positive L the first entry of that language, or with the
// preferred-language mode (LANGUE_PREFEREE_TABLE) the first of L's
// preferred languages (geTabLanguePreferee, CTStringPL.h) that the part
// holds; 0 the last entry of language 0; in every other case the first
// entry.
//
// Type byte: the low 4 bits the part type, bit 4 (0x10) a multilingual part,
// the high bits options kept as they are. Encoding information: bits 0-1
// the pack method of the part's buffer (1 or 2), bits 4-5 its cipher method
// (0x10, 0x20, 0x30). A multilingual part's data is its language directory
// {u32 0, u16 m, m entries {u16 language, u32 size}} and the languages' data
// in the order of the entries.
//
// A save writes the parts of the current version again, in order, starting
// with part 0 (or _xInitVersion0). On a disk file opened for writing the
// save goes to a new file beside the element, which replaces the element
// (renamed over it) once the last part is complete: a save interrupted by a
// crash, a failure or a Close leaves the element as it was. On any other
// stream the parts are rewritten in place.
//
// Errors are level 2 with a numbered message (and the file name where the
// format says so), thrown as a copy of the stream's error; a short read adds
// "##(CEltProjetFile)-Octet attendu=<%u>, octet lu=<%u>##" first. The forms
// without the x (the machine's) answer false (or -1 and 0 for counts and
// positions) with the reason in the file's error object. One thread at a
// time.
#pragma once

#include <string>
#include <vector>

#include "util/files/CVJFile.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CVJBuffer;
class CSimpleBuffer;
class CTString;

class CEltProjetFile : public CVJFile {
 public:
#pragma pack(push, 1)
  // One entry of a multilingual part's directory, as stored.
  struct stPARTIEMULTILANGUE {
    u16 wLangue;
    u32 nTaille;
  };
#pragma pack(pop)
  static_assert(sizeof(stPARTIEMULTILANGUE) == 6, "a directory entry is 6 bytes");

  // How the part readers choose a language: the exact language only, or
  // falling back along the preferred-language table.
  enum ELangePreferee : int { LANGUE_PREFEREE_AUCUNE = 0, LANGUE_PREFEREE_TABLE = 1 };

  static constexpr u32 kPOSITION_SOUS_ELEMENT = 24;     // of the table's distance in a version header
  static constexpr u32 kTAILLE_TETE_SOUSELT = 8;        // u32 entry size, u32 count
  static constexpr u32 kTYPE_ELEMENT_MAX = 0x10007;     // the highest type of an element file
  static constexpr u32 kTAILLE_NOM_SOUSELT = 261;       // name characters, terminator included
  static constexpr u32 kTAILLE_SOUSELT = 1060;          // an entry of the current form
  static constexpr u32 kTAILLE_SOUSELT_ANCIEN = 277;    // an entry up to format 12.0
  static constexpr u32 kINDICE_ABSENT = 0xFFFFFFFFu;

#pragma pack(push, 4)
  // A sub-element entry, in memory always of the current form (1060 bytes).
  struct stSOUSELT {
    u64 oDistance;  // from the table to the data
    u32 nTaille;
    u32 nReserve;
    wchar_t szNom[kTAILLE_NOM_SOUSELT];

    // The 1060-byte form at the cursor.
    void Serialise(CVJBuffer& cl) const;
    // One entry in the form of format version nVersion, at the cursor;
    // false (the entry zeroed) when the buffer holds less than one entry.
    bool Deserialise(CVJBuffer& cl, u32 nVersion);
  };
#pragma pack(pop)
  static_assert(sizeof(stSOUSELT) == 1060, "a sub-element entry is 1060 bytes in memory");

  static constexpr u32 kVERSION_SUPPORTEE = 0x100000;  // 16.0
  static constexpr u32 kVERSION_LECTEUR = 0xF8000;     // major 15, minor 0x8000
  static constexpr u32 kPOSITION_REPERTOIRE = 57;
  static constexpr u32 kPOSITION_REPERTOIRE_MAJEURE_1 = 32;
  static constexpr u32 kTAILLE_TEXTE_VERSION = 11;
  static constexpr u16 kVERSION_ECRIVAIN[5] = {21, 0, 124, 5, 0};
  static constexpr u8 kTYPE_NON_ECRIT = 0xFF;          // in memory: not written in this save
  static constexpr u8 kBIT_MULTILANGUE = 0x10;
  static constexpr u32 kTAILLE_INCONNUE = 0xFFFFFFFFu;
  // The version stamp of the library; a build step may replace its tail.
  static const wchar_t _zVersionVI[];

  // Messages.
  static constexpr unsigned int kMSG_ECRITURE_COMPTEUR = 28009;
  static constexpr unsigned int kMSG_LECTURE_COMPTEUR = 28010;
  static constexpr unsigned int kMSG_ENTETE_VERSION = 28238;
  static constexpr unsigned int kMSG_PARTIE = 28239;
  static constexpr unsigned int kMSG_CHAINE_VERSIONS = 28240;
  static constexpr unsigned int kMSG_VERSION = 28428;
  static constexpr unsigned int kMSG_PRODUIT_MAJEURE = 28901;
  static constexpr unsigned int kMSG_PRODUIT_MINEURE = 28902;

  // The expected file type, the version to open (1 the first written, the
  // count of versions or 0 the last), an optional stream held by the facade.
  explicit CEltProjetFile(u32 nType);
  CEltProjetFile(u32 nType, int nVersion);
  CEltProjetFile(IXStream* piStream, u32 nType);
  CEltProjetFile(IXStream* piStream, u32 nType, int nVersion);
  ~CEltProjetFile() override;

  // Frees the tables (a save not finished is dropped), then closes the file.
  void Close() override;

  // ---- Headers.
  // Typed header, save counter, version chain, the requested version's
  // header and directory.
  void xReadHeader(i64* pnOffset) override;
  // Typed header, save counter 1, the first version header with zeroed tables.
  void xWriteHeader(i64* pnOffset) override;
  void xReadHeaderVersion(i64 oPosition);
  void xWriteHeaderVersion(i64 oPosition);
  // The save counter, the typed header when needed, the current version header.
  void xWriteGeneralHeader(u32 nCompteur);
  // Starts a new save of the current version.
  void _xInitVersion0();
  // The positions of all version headers, first written first. A link that
  // leads outside the file, or back, ends a damaged chain (message 28240).
  void xLectureOffsetVersion(i64 oPremiere, std::vector<i64>* pTab);
  int xnNbVersion();
  // The header position of a version (0 the last, 1 the first); 0 when none.
  i64 xoGetOffsetVersion(int nVersion);
  // Appends a copy of the current version (parts only: the new version has
  // no sub-elements), which becomes current.
  void xCreeVersion();
  // Removes a version (0 the last, 1 the first); false, nothing changed, for
  // a version that does not exist or the only one.
  bool xSupprimeVersion(int nVersion);

  // ---- Parts of the current version.
  // Keeps the entries of the first min(old, new) parts; drops the language state.
  void SetNbPartie(u32 n);
  void xInitPartie(int nPartie, u8 byType, int nLangues, u32 nInfoEncodage, u32 nPremierCode);
  // Writes a part, or one language of a multilingual part (languages that
  // xInitPartie announced). Parts in ascending order, all languages of a
  // part before the next; part 0 starts a save. The buffer is coded first
  // when it is not.
  void xAddPartie(int nPartie, CVJBuffer* pclBuffer, int nLangue);
  // Overwrites a part in place. A part other than the last must keep its
  // size (the parts after it are found by adding sizes): another size is
  // refused before anything is written.
  void xEcrasePartie(int nPartie, CVJBuffer* pclBuffer);
  // A part, or one language of it (0: the whole part; otherwise the entry
  // the language rules above choose), as stored (still coded).
  void xGetPartie(int nPartie, CSimpleBuffer* pclBuffer, int nLangue, int* pnLangueTrouvee, ELangePreferee e);
  void xGetPartie(int nPartie, CVJBuffer* pclBuffer, int nLangue, int* pnLangueTrouvee, ELangePreferee e);
  // Position and size of a part (a plain part, or language 0 of one that is
  // not multilingual) or of one language of it (the rules above, language 0
  // included); the found language may be null.
  void _xGetOffsetTailleMulti(int nPartie, int nLangue, i64* po, u32* pn, int* pnLangueTrouvee, ELangePreferee e);
  // Sizes and absolute positions; 0xFFFFFFFF for a language whose directory
  // cannot be read.
  u32 dwGetTaillePartie(int nPartie, int nLangue);
  i64 oGetOffsetPartie(int nPartie);
  i64 oGetOffsetPartieMulti(int nPartie, int nLangue);
  u8 byGetTypePartie(int nPartie) const;
  u8 byGetOptionPartie(int nPartie) const;
  u32 nGetInfoEncodagePartie(int nPartie) const;
  u32 nGetOffsetEncodagePartie(int nPartie) const;
  int nType2Partie(u8 byType) const;
  bool bPartieVJL(int nPartie) const;
  int xnNbLanguePartie(int nPartie);
  void xGetLanguePartie(int nPartie, u16* pwLangues);
  // A new array (delete[]) of the m entries, m, and 6m + 6; false when an
  // argument is null, the part is not multilingual or a read fails.
  bool bGetInfoLanguePartie(int nPartie, stPARTIEMULTILANGUE** ppEntrees, u32* pnNombre, u32* pnTaille);

  u32 _dwTailleEntetePartie() const { return 13 * m_nNbPartie + 4; }
  u32 dwTailleEnteteVersion(signed char bStocke) const {
    return bStocke != 0 ? m_nLongueurEntete + 8 : 13 * m_nNbPartie + 61;
  }
  // The u32 at byte 32 of a file's start + 32: the bytes before the first
  // part of a file with one version.
  static u32 dwGetTailleEntete(const void* pDebut);
  bool _bNeedUpdateHeaderOnSave();
  static u32 _s_nRecupEncodageBuffer(CVJBuffer* pclBuffer);

  // The save counter of a file (0 when it cannot be read).
  static u32 s_dwGetCptEnreg(const wchar_t* pszNom);
  // The version text of the file's first version; false when anything fails.
  static bool s_bGetVersionVI(const wchar_t* pszNom, CTString* pclTexte);

  u32 dwGetCptEnreg() const { return m_nCptEnreg; }
  u32 nGetNbPartie() const { return m_nNbPartie; }
  i64 oGetVersionCourante() const { return m_oVersionCourante; }
  i64 oGetRepertoire() const { return m_oRepertoire; }
  u32 nGetLongueurEntete() const { return m_nLongueurEntete; }
  u32 nGetVersionFormat() const { return m_nVersionFormat; }
  const wchar_t* pszGetVersionTexte() const { return m_szVersionTexte; }
  const u16* pwGetVersionEcrivain() const { return m_awVersionEcrivain; }
  bool bSauvegardeEnCours() const { return m_pclSauvegarde != nullptr; }

  using CVJFile::xWrite;
  // During a save on a disk file, positioned writes go to the new file.
  void xWrite(i64 offset, const void* data, u32 n, u32* done) override;

  // ---- Sub-elements of the current version.
  u32 dwGetNbSousElt() const { return m_nNbSousElement; }
  // The entry size E of the current format version, and of a given one.
  u32 __dwGetSizeSousEltSerialise() const { return s_dwTailleSousElt(m_nVersionFormat); }
  static u32 s_dwTailleSousElt(u32 nVersion) {
    return (nVersion >> 16) < 12 || nVersion == 0xC0000 ? kTAILLE_SOUSELT_ANCIEN : kTAILLE_SOUSELT;
  }
  // Where sub-element i's data lies; -1 for an index not below k or a
  // distance that leads nowhere.
  i64 _oGetOffsetSousElt(u32 i) const;
  // The index of the sub-element of that name (case and accents ignored);
  // kINDICE_ABSENT when none.
  u32 _dwGetIndiceSousElt(const wchar_t* pszNom) const;
  // The name of sub-element i; false (the string emptied) for i not below k.
  bool bGetNomSousElt(u32 i, CTString* pclNom) const;
  // Sub-element i's data as coded content (message 28239 with i).
  void xGetSousElt(u32 i, CVJBuffer* pclBuffer);
  // The same by name; false, nothing thrown, when the name is absent.
  bool xbGetSousElt(const wchar_t* pszNom, CVJBuffer* pclBuffer);
  // A new window (CXStreamOffset) on the file's stream from the data of the
  // named sub-element on, holding one reference for the caller; null when
  // the name is absent.
  void xGetSousElt(const wchar_t* pszNom, IXStream** ppiStream);
  // Opens a sub-element as an element file of its own, over such a window
  // (newest version, read and write access, no lock); the caller deletes it.
  // Null when the name is absent or the sub-element's typed header gives a
  // type outside 1 to 0x10007 (not an element file).
  void xGetSousEltProjetFile(u32 i, CEltProjetFile** ppcl);
  void xGetSousEltProjetFile(const wchar_t* pszNom, CEltProjetFile** ppcl);

  // Writing sub-elements: SetNbSousElt(k), then every index from 0 to k - 1
  // in order, after the last part of the newest version. Sub-element 0
  // places the table at the end of the last part's data.
  void SetNbSousElt(u32 k);
  // Writes sub-element i from the buffer (coded first when it is not); its
  // data follows sub-element i - 1's. At most 260 characters of the name.
  void xAddSousElt(u32 i, CVJBuffer* pclBuffer, const wchar_t* pszNom);
  // Prepares sub-element i and gives a window positioned at its data for the
  // caller to write into (one reference for the caller); i > 0 starts at the
  // distance its entry already holds when the caller placed it, else right
  // after sub-element i - 1.
  IXStream* xpiAddSousElt(u32 i, const wchar_t* pszNom);
  // Records the window's size as sub-element i's, writes its entry and
  // releases the window.
  void xTermAddSousElt(u32 i, IXStream* piStream);
  // In memory only: false when the old name is absent or the new one used.
  bool bRenommeSousElt(const wchar_t* pszAncien, const wchar_t* pszNouveau);
  // In memory only: false when the name is absent; the last one removed
  // clears the table's place, so that a new table is placed.
  bool bDelSousElt(const wchar_t* pszNom);
  i64 oGetTableSousElt() const { return m_oSousElement; }

  // ---- The forms without exceptions: false when the x twin failed, the
  // reason in the file's error object (bReadHeader and bWriteHeader are the
  // typed file's, over the overridden x twins).
  bool bReadHeaderVersion(i64 oPosition);
  bool bWriteHeaderVersion(i64 oPosition);
  bool bWriteGeneralHeader(u32 nCompteur);
  bool _bInitVersion0();
  bool bLectureOffsetVersion(i64 oPremiere, std::vector<i64>* pTab);
  int nNbVersion();                    // 0 when the chain cannot be read
  i64 oGetOffsetVersion(int nVersion);  // 0 when none
  bool bCreeVersion();
  bool bSupprimeVersion(int nVersion);
  bool bInitPartie(int nPartie, u8 byType, int nLangues, u32 nInfoEncodage, u32 nPremierCode);
  bool bAddPartie(int nPartie, CVJBuffer* pclBuffer, int nLangue);
  bool bEcrasePartie(int nPartie, CVJBuffer* pclBuffer);
  bool bGetPartie(int nPartie, CSimpleBuffer* pclBuffer, int nLangue, int* pnLangueTrouvee, ELangePreferee e);
  bool bGetPartie(int nPartie, CVJBuffer* pclBuffer, int nLangue, int* pnLangueTrouvee, ELangePreferee e);
  bool _bGetOffsetTailleMulti(int nPartie, int nLangue, i64* po, u32* pn, int* pnLangueTrouvee, ELangePreferee e);
  int nNbLanguePartie(int nPartie);  // -1 when the directory cannot be read
  bool bGetLanguePartie(int nPartie, u16* pwLangues);
  bool bGetSousElt(u32 i, CVJBuffer* pclBuffer);
  bool bGetSousElt(const wchar_t* pszNom, CVJBuffer* pclBuffer);
  bool bGetSousElt(const wchar_t* pszNom, IXStream** ppiStream);
  bool bGetSousEltProjetFile(u32 i, CEltProjetFile** ppcl);
  bool bGetSousEltProjetFile(const wchar_t* pszNom, CEltProjetFile** ppcl);
  bool bAddSousElt(u32 i, CVJBuffer* pclBuffer, const wchar_t* pszNom);
  IXStream* piAddSousElt(u32 i, const wchar_t* pszNom);  // null on failure
  bool bTermAddSousElt(u32 i, IXStream* piStream);

 protected:
  virtual bool _vbNeedUpdateHeaderOnSave() { return false; }
  virtual void _vUpdateHeaderOnSaveOk() {}

  // The highest format version read and the one written; a derived file may
  // lower it (the analysis reader uses 0x2FFF0).
  void SetVersionSupportee(u32 n) { m_nVersionSupportee = n; }
  void SetVersionLecteur(u32 n) { m_nVersionLecteur = n; }

  struct STPartie {
    u8 byType;
    u32 nTaille;
  };
  struct STEncodage {
    u32 nInfo;
    u32 nPremierCode;
  };
  struct STEtatLangue {
    u32 bPrepare;
    u32 nAnnoncees;
    u32 nEcrites;
  };

  u32 m_nCptEnreg = 0;
  i64 m_oPremiereVersion = 0;
  u32 m_nNbPartie = 0;
  u32 m_nNbSousElement = 0;
  i32 m_nVersionDemandee = 0;
  u32 m_nLongueurEntete = 0;
  i64 m_oVersionCourante = 0;
  i64 m_oRepertoire = 0;
  i64 m_oSousElement = 0;  // absolute position of the sub-element table; 0 none
  u16 m_awVersionEcrivain[5] = {};
  wchar_t m_szVersionTexte[kTAILLE_TEXTE_VERSION] = {};
  u32 m_nNbPartieStockee = 0;
  u32 m_nVersionSupportee = kVERSION_SUPPORTEE;
  u32 m_nVersionLecteur = kVERSION_LECTEUR;
  u32 m_nVersionFormat = 0;  // the format version of the current version
  std::vector<STPartie> m_tabPartie;
  std::vector<STEncodage> m_tabEncodage;  // empty: no encoding table
  stSOUSELT* m_pSousElement = nullptr;    // k entries from the C allocator
  std::vector<STEtatLangue> m_tabLangue;  // empty: no language state

 private:
  [[noreturn]] void __xErreur(const wchar_t* pszDebug, bool bNom, unsigned int n, ...) const;
  [[noreturn]] void __xErreurCourt(u32 nAttendu, u32 nLu, bool bNom, unsigned int n, ...) const;
  [[noreturn]] void __xErreurEnteteVersion(const wchar_t* pszDebug) const;
  [[noreturn]] void __xErreurDebug(const wchar_t* pszDebug) const;
  // Reads up to n bytes at an offset; the count read.
  u32 __nLit(i64 o, void* p, u32 n);
  i64 __oTailleFichier();
  bool __bPositionPartie(int nPartie, i64* po) const;
  // The language directory of a part at its position: false with the
  // expected and read counts of the short or wrong read.
  bool __bLitRepertoireLangue(i64 oPartie, std::vector<stPARTIEMULTILANGUE>* pTab, u32* pnAttendu, u32* pnLu);
  // The entry of a language in a directory (the rules at the top) and the
  // bytes of the entries before it; -1 for an empty directory.
  static int __nEntreeLangue(const std::vector<stPARTIEMULTILANGUE>& tab, int nLangue, ELangePreferee e,
                             u32* pnDecalage);
  // Where a part or one language of it lies; bPartieEntiere: language 0
  // gives the whole part.
  void __xLitPartie(int nPartie, int nLangue, int* pnLangueTrouvee, ELangePreferee e, bool bPartieEntiere, i64* po,
                    u32* pn);
  void __LibereSousElements();
  // The bytes at o must lie in the file: else message 28239 with n.
  void __xVerifieDansFichier(i64 o, u64 nTaille, int n);
  void __xEcritSousElt(u32 i);
  // A new window on the file's stream at sub-element i's data, one reference
  // for the caller.
  IXStream* __xpiFluxSousElt(u32 i);
  // Where sub-element i is written: sub-element 0 places the table.
  i64 __xoPlaceSousElt(u32 i);
  void __xDebutSauvegarde();
  void __xTronqueCible(i64 nTaille);
  void __xOuvreSauvegarde();
  void __xValideSauvegarde();
  void __AbandonneSauvegarde();
  void __RelitApresEchec();
  void __LibereTables();
  void __xEcritEntreesPartie(int nPartie);
  void __xEcritU64(i64 o, u64 v);
  bool __bPartieComplete(int nPartie) const;

  CXFile* m_pclSauvegarde = nullptr;  // the new file of a save in progress
  std::wstring m_sSauvegarde;         // its name
};

}  // namespace vj

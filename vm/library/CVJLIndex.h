// CVJLIndex: one entry of the index of a compiled library file, and
// CInfoExterne, what an entry says of an element stored outside the library.
//
// Entry, as stored (each field from the format given; FormatVJL.h):
//   2    string (mode 0) logical name, string (mode 0) physical name,
//        u32 element type, u32 entry flags,
//        u32 n + n x {u32 language, u64 offset from the data base, u32 size}
//   4    u64 resource identifier, u32 m + m x {u32 language, u64 offset, u32 size}
//   6    u64 code part offset, u32 its size
//   8    u64 description part offset, u32 its size
//   201  u32 element version
//   202  u32 update signature SIZE, then its u64 offset (size first)
//   401  string (mode 0) set name
//   704  a marked section; a CInfoExterne when its length is 5 or more
//
// CInfoExterne, as stored: string physical name for execution, u32 its kind,
// string physical name for extraction, u32 its kind, u32 extraction options.
//
// Entries, their strings and part arrays come from the owning reader's block
// allocator and are never freed one by one; Libere releases what an entry
// holds on the heap (its project element file, its external information,
// its attached execution elements).
#pragma once

#include <mutex>

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CVJBuffer;
class CVJBufferMark;
class CVJLFile;
class CEltProjetFile;
class CCodeBlocExec;
class CElementExecution;
struct CSousVJL;

class CInfoExterne {
 public:
  // Throws the buffer's error on a damaged record.
  void Deserialise(CVJBuffer& cl);
  void Serialise(CVJBuffer& cl) const;

  CTString m_sNomPhysiqueExecution;
  u32 m_eTypeNomPhysiqueExecution = 0;
  CTString m_sNomPhysiqueExtraction;
  u32 m_eTypeNomPhysiqueExtraction = 0;
  u32 m_nOptionsExtraction = 0;
};

class CVJLIndex {
 public:
  struct STPartie {
    u32 nLangue;
    u64 nOffset;  // from the data base
    u32 nTaille;
  };

  CVJLIndex(CVJLFile* pclVJL, bool bRelu);
  // An entry made from names (copied into the reader's allocator).
  CVJLIndex(CVJLFile* pclVJL, const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, const wchar_t* pszEnsemble,
            u32 nType, u32 nFlag);
  CVJLIndex(const CVJLIndex&) = delete;
  CVJLIndex& operator=(const CVJLIndex&) = delete;

  // Reads one entry at the buffer's cursor. Every count is checked against
  // the bytes left before anything is taken for it. Throws the buffer's error
  // (or std::bad_alloc) on a damaged entry.
  void Deserialise(CVJBufferMark& cl, u32 nFormat);
  void Libere();

  const wchar_t* pszGetNomLogique() const { return m_pszNomLogique; }
  const wchar_t* pszGetNomPhysique() const { return m_pszNomPhysique; }
  const wchar_t* pszGetNomFichier() const { return m_pszNomFichier; }
  const wchar_t* pszGetEnsemble() const { return m_pszEnsemble; }
  u32 eGetType() const { return m_nType; }
  u32 dwGetFlags() const { return m_nFlags; }
  u32 eGetFlag() const { return m_nFlags & 0xF; }
  // Replaces the element flag only when it is 4.
  void SetFlag(u32 n);
  bool bCachee() const;
  u32 dwGetTailleTotal() const;
  u32 dwGetTailleRessourceTotal() const;
  bool bLangueExistante(u32 nLangue) const;
  bool bRessourceExistante(u32 nLangue) const;
  bool bHTMExistant_OBSOLETE(u32 nLangue) const { return bLangueExistante(nLangue | 0x80000000u); }

  // Lookups (the type and storage kind take no part in bIsForFile).
  bool bChercheEdit(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, u32 nType) const;
  bool bChercheCode(const wchar_t* pszNom, u32 nType) const;
  bool bIsForFile(const wchar_t* pszNomLogique, const wchar_t* pszChemin, const wchar_t* pszNomFichier, int nPasse) const;

  // The language fallback: the entry (this one or one of its translation
  // chain) and the part index to read. pclGetIndexLangue answers none only
  // for an entry without language parts; the __ forms answer none when the
  // language itself is absent everywhere.
  CVJLIndex* pclGetIndexLangue(u32 nLangue, int* pnIndice);
  CVJLIndex* pclGetIndexRessource(u32 nLangue, int* pnIndice);
  CVJLIndex* __pclGetIndexLangue(u32 nLangue, int* pnIndice);
  CVJLIndex* __pclGetIndexRessource(u32 nLangue, int* pnIndice);

  // Execution elements attached by code blocks (owned by them), newest first.
  void SetElementExecution(CCodeBlocExec* pclBloc, CElementExecution* pclElement);
  CElementExecution* pclGetElementExecution(CCodeBlocExec* pclBloc) const;
  // Detaches the newest element of that code block; the number of its
  // loaded code block, -1 when there is none (or it was never loaded).
  int nDechargeCode(CCodeBlocExec* pclBloc);
  void __DechargeToutCode();
  // The lock of every entry's list of execution elements.
  static std::mutex& s_MutexElementsExec();

  void SetIndexSousVJL(CSousVJL* pclSousVJL, CVJLIndex* pclIndex);

  // Fields, in the stored entry's order where they come from it.
  wchar_t* m_pszNomLogique;
  wchar_t* m_pszNomPhysique;
  const wchar_t* m_pszNomFichier;  // inside m_pszNomPhysique
  wchar_t* m_pszEnsemble;
  CInfoExterne* m_pclInfoExterne = nullptr;
  u32 m_nFlags = 0;
  u32 m_nType = 0;
  u32 m_nNbLangue = 0;
  STPartie* m_pLangues = nullptr;
  u32 m_nNbRessource = 0;
  STPartie* m_pRessources = nullptr;
  u64 m_nIdRessource = ~0ull;
  u64 m_oCode = 0;
  u32 m_nTailleCode = 0;
  u64 m_oDesc = 0;
  u32 m_nTailleDesc = 0;
  u64 m_oSignature = 0;
  u32 m_nTailleSignature = 0;
  struct STElementExec {
    STElementExec* pSuivant;
    CCodeBlocExec* pclBloc;
    CElementExecution* pclElement;
  };
  STElementExec* m_pElementsExec = nullptr;
  bool m_bRelu;
  CVJLFile* m_pclVJL;
  CEltProjetFile* m_pclEltProjet = nullptr;
  u32 m_nVersionElement = 0;
  CSousVJL* m_pclSousVJL = nullptr;
  CVJLIndex* m_pclIndexSousVJL = nullptr;
  CVJLIndex* m_pclTraductionSuivante = nullptr;

 private:
  wchar_t* __pszCopie(const wchar_t* psz);
  wchar_t* __pszLitChaine(CVJBuffer& cl);
  STPartie* __pLitParties(CVJBuffer& cl, u32* pnNb);
  CVJLIndex* __pclCherche(bool bRessource, u32 nLangue, int* pnIndice);
};

}  // namespace vj

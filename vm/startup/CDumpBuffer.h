// CDumpBuffer: the buffer of a debugger dump of a running program: a marked
// serialisation buffer (sections opened and closed by the writers), the
// machine whose values are dumped (it validates the accesses), an error
// object the walks use for what they read, and the information block of
// the dump (CDumpDebogageCommun). The container around it (header,
// information, cipher; FormatDump.h) is written by eSauveFichier and
// RemplitBufferAudit and read back by __eChargeFichier.
//
// Objects are written by identity: their address as a u64, once where they
// are declared and wherever they are used, so that the reader links them:
// a use read before its declaration waits for it (its slot is filled when
// the declaration comes), and bVerifieResolutionPointeur tells whether
// every address used was declared.
//
// Shared objects (met through several owners) are written once, after the
// contexts: SauveUtilisationObjetAutonome writes a use and, the first time,
// has the owner's creator make a deferred saver; eSauveObjetAutonome
// writes the savers in the order of their kinds (formatdump::
// kORDRE_GENRE_AUTONOME), each under the dump context it was met in.
//
// Arrays and dynamic structures met by a value walk are marked in the
// buffer (bMarque): one met again, through a cycle or a second reference,
// is written as an empty section.
//
// One thread: a dump is filled under the main machine's general critical
// section while several threads run.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "util/any/CAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/startup/CDumpDebogageCommun.h"

namespace vj {

class CDumpBuffer;
class CGestPOO;
class CKLBIN;
class CVM;
class CXFile;
extern const _stMyModuleInfo gstMyModuleInfo0;

// Where a section is being written: the class manager of the context, the
// machine the dump is made for, the caller's flag.
struct CDumpContexte {
  CGestPOO* pclGestPOO = nullptr;
  CVM* pclVM = nullptr;
  u8 nFlag = 0;
};

// The deferred saver of a shared object: made once per object, written
// after the contexts, then released.
class CSauveDumpObjetAutonome {
 public:
  CSauveDumpObjetAutonome(int nGenre, const void* pObjet, const CDumpContexte& clContexte)
      : m_nGenre(nGenre), m_pObjet(pObjet), m_clContexte(clContexte) {}
  // Destroys the saver.
  virtual void vLibere() = 0;
  // Writes the object's own content; 0 or a failure result.
  virtual int veSauve(CDumpBuffer& clBuffer) = 0;

  int nGetGenre() const { return m_nGenre; }
  const void* pGetObjet() const { return m_pObjet; }
  const CDumpContexte& clGetContexte() const { return m_clContexte; }

 protected:
  virtual ~CSauveDumpObjetAutonome() = default;

 private:
  int m_nGenre;  // 0 to 7 (formatdump::kNB_GENRE_AUTONOME)
  const void* m_pObjet;
  CDumpContexte m_clContexte;
};

// The saver of an object of class T whose content is its own dump
// (s_eSauveObjet, declared for each T beside T's saver: the object's
// eSauveDumpDebogage); released by deleting it.
template <typename T>
class CTSauveDumpObjetAutonome : public CSauveDumpObjetAutonome {
 public:
  CTSauveDumpObjetAutonome(int nGenre, T* pclObjet, const CDumpContexte& clContexte)
      : CSauveDumpObjetAutonome(nGenre, pclObjet, clContexte), m_pclObjet(pclObjet) {}
  void vLibere() override { delete this; }
  int veSauve(CDumpBuffer& clBuffer) override { return s_eSauveObjet(m_pclObjet, clBuffer); }
  static int s_eSauveObjet(T* pclObjet, CDumpBuffer& clBuffer);

 protected:
  T* m_pclObjet;
};

// What an owner of a shared object hands over to make its saver.
class ICreeSauveDumpObjetAutonome {
 public:
  virtual CSauveDumpObjetAutonome* vpclCree(const void* pObjet, const CDumpContexte& clContexte) = 0;

 protected:
  ~ICreeSauveDumpObjetAutonome() = default;
};

class CDumpBuffer : public CVJBufferMark, public CDumpDebogageCommun {
 public:
  explicit CDumpBuffer(CVM* pclVM);
  ~CDumpBuffer() override;

  CVM* pclGetVM() const noexcept { return m_pclVM; }
  CXError& clGetErreur() noexcept { return m_clErreur; }
  CDumpContexte& clGetContexte() noexcept { return m_clContexte; }

  // A dynamic value in its serialised form.
  void SauveCAny(const CAny& clValeur) { clValeur.Serialise(*this); }
  void ChargeCAny(CAny& clValeur) { clValeur.Deserialise(*this); }

  // ---- Object references, written.
  // An object's declaration / use: its address as a u64 (0 for none).
  void SauveDeclarationObjet(const void* p) { *this << static_cast<u64>(reinterpret_cast<std::uintptr_t>(p)); }
  void SauveUtilisationObjet(const void* p) { *this << static_cast<u64>(reinterpret_cast<std::uintptr_t>(p)); }
  // A pointer inside [pBase, pBase + nTaille) as its offset (true); any
  // other as formatdump::kOFFSET_HORS_BLOC, offset 0 (false).
  bool bSauveOffsetObjet(const void* p, const void* pBase, unsigned long nTaille);
  // A use of a shared object; the first time, pclCreateur makes its saver
  // under the current dump context. A null object registers nothing.
  void SauveUtilisationObjetAutonome(const void* pObjet, ICreeSauveDumpObjetAutonome* pclCreateur);
  // Writes the savers (u32 kind; a section { u64 address, the object's
  // content }) in the order of their kinds, each under its own context;
  // stops at the first failure and answers it. Every saver is released and
  // the shared objects forgotten in any case.
  int eSauveObjetAutonome();
  int nGetNbObjetAutonome() const { return static_cast<int>(m_tabAutonome.size()); }

  // ---- Object references, read.
  // Reads an object's address and gives the object its new address: every
  // slot waiting for it is filled now.
  void ChargeDeclarationObjet(void* pNouvelle);
  u64 nChargeDeclarationObjet() { return __nLitAdresse(); }
  // Reads a use: the slot takes the object when it was declared, else none
  // until its declaration is read. Address 0 gives none.
  void ChargeUtilisationObjet(void*& pSlot);
  // The object of a use when already declared, else none.
  void* pChargeUtilisationObjet();
  // Reads an offset: below nTaille with a zero high word gives pBase plus
  // it (true); any other gives none (false).
  bool bChargeOffsetObjet(void*& p, void* pBase, unsigned long nTaille);
  // True when every address used so far has been declared.
  bool bVerifieResolutionPointeur() const;

  // ---- Sections.
  // A section: opened (its start returned), closed.
  unsigned int nDebutSection() { return s_dwWriteBeginMark(this); }
  void FinSection(unsigned int nDebut) { s_WriteEndMark(this, nDebut); }
  // A section of the value records (vm/types/DumpDebogage.h), whose u32
  // length counts the bytes after it: opened with nDebutSection, closed.
  void FinSectionValeur(unsigned int nDebut) {
    SetNombreElement(nDebut, static_cast<unsigned long>(dwGetOffset() - nDebut - sizeof(u32)));
  }
  void SectionValeurVide() { FinSectionValeur(nDebutSection()); }
  // An empty section.
  void SectionVide() { FinSection(nDebutSection()); }
  // A section holding an empty section, the part fPartie writes (its answer
  // is the answer) and, when it succeeded, another empty section.
  template <class F>
  int eSectionEncadree(F&& fPartie) {
    const unsigned int nDebut = nDebutSection();
    SectionVide();
    const int e = fPartie();
    if (e == 0) SectionVide();
    FinSection(nDebut);
    return e;
  }
  // Marks an object for this dump: true the first time, false after.
  bool bMarque(const void* p) { return m_tabMarques.insert(p).second; }
  // The machine that writes the dump lists its own current frame too.
  bool m_bFrameCourante = false;

  // ---- The container.
  // The container (H, header, I, information, D, content) at the file's
  // position: 0, or 1 with the file's error copied.
  int eSauveFichier(CXFile& clFichier, CXError* pclErreur);
  // The dump file: created (or emptied) for its owner only, the typed
  // header of a dump, then the container; false with the file's error.
  bool bSauveFichier(const wchar_t* pszChemin, CXError* pclErreur);
  // The container as bytes.
  void ConstruitConteneur(std::vector<u8>& tab);
  // The audit form: u16 5, u8 kind, u32 4 + H + I + D, the container.
  void RemplitBufferAudit(CKLBIN& clSortie, int nGenre);

  // The machine's own reader: the information is skipped, version-1 dumps
  // are refused (formatdump::kCHARGE_REFUSE) and the content becomes this
  // buffer, its cursor at its start.
  int __veChargeInfo(CXFile& clFichier, unsigned int nLongueur, CXError* pclErreur) override;
  int __veChargeDump(CXFile& clFichier, unsigned int nLongueur, CXError* pclErreur) override;
  int __veChargeDumpVersion1(CVJBuffer& clBuffer, CXError* pclErreur) override;

 private:
  struct STChargement {
    void* pNouvelle = nullptr;
    bool bDeclare = false;
    std::vector<void**> tabAttente;  // slots waiting for the declaration
  };
  u64 __nLitAdresse();
  void __LibereAutonomes();

  CVM* m_pclVM;
  CXError m_clErreur;
  CDumpContexte m_clContexte;
  std::unordered_set<const void*> m_tabMarques;
  std::unordered_map<u64, STChargement> m_tabChargement;
  std::unordered_map<const void*, CSauveDumpObjetAutonome*> m_tabSauvegarde;
  std::vector<CSauveDumpObjetAutonome*> m_tabAutonome;  // owned, in meeting order
};

}  // namespace vj

// CDumpBuffer: the buffer of a debugger dump of a running program: a marked
// serialisation buffer (sections opened and closed by the writers), the
// machine whose values are dumped (it validates the accesses), and an error
// object the walks use for what they read. What the dump file around it
// holds (header, cipher) comes with the dump itself.
//
// Objects are written by identity: their address as a u64, once where they
// are declared and wherever they are used, so that the reader links them.
//
// Arrays and dynamic structures met by a value walk are marked in the
// buffer (bMarque): one met again, through a cycle or a second reference,
// is written as an empty section.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "util/any/CAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"

namespace vj {

class CVM;
extern const _stMyModuleInfo gstMyModuleInfo0;

class CDumpBuffer : public CVJBufferMark {
 public:
  explicit CDumpBuffer(CVM* pclVM) : m_pclVM(pclVM), m_clErreur(&gstMyModuleInfo0) {}

  CVM* pclGetVM() const noexcept { return m_pclVM; }
  CXError& clGetErreur() noexcept { return m_clErreur; }

  // A dynamic value in its serialised form.
  void SauveCAny(const CAny& clValeur) { clValeur.Serialise(*this); }
  // An object's declaration / use: its identity as a u64.
  void SauveDeclarationObjet(const void* p) { *this << static_cast<u64>(reinterpret_cast<std::uintptr_t>(p)); }
  void SauveUtilisationObjet(const void* p) { *this << static_cast<u64>(reinterpret_cast<std::uintptr_t>(p)); }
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
  // Marks an object for this dump: true the first time, false after.
  bool bMarque(const void* p) { return m_tabMarques.insert(p).second; }
  // The machine that writes the dump lists its own current frame too.
  bool m_bFrameCourante = false;

 private:
  CVM* m_pclVM;
  CXError m_clErreur;
  std::unordered_set<const void*> m_tabMarques;
};

}  // namespace vj

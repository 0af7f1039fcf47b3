/*
 * Loads test libraries with dlopen, gathers what they report in one journal shared by the whole
 * process, and reads the dynamic symbol table of an ELF file. Constructing a CBibliothequeTest
 * hands the library the journal's callback before calling its reset entry point, and destruction
 * closes the handle. The symbol functions work on file bytes and need no loaded library.
 */
#include "tests/support/BibliothequesTest.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace vj::test {

// The static local is built on first use, and callers get a reference to that single vector, so
// entries outlive any one library.
std::vector<STEvenement>& CJournalBibliotheque::tab() {
  static std::vector<STEvenement> s;
  return s;
}

void CJournalBibliotheque::Note(const char* pszQuoi, std::intptr_t n1, std::intptr_t n2) {
  tab().push_back({pszQuoi, n1, n2});
}

std::vector<std::string> CJournalBibliotheque::tabQuoi() {
  std::vector<std::string> v;
  for (const STEvenement& st : tab()) v.push_back(st.sQuoi);
  return v;
}

void CJournalBibliotheque::Installe(void* hLibrary) {
  using PFN = void (*)(void (*)(const char*, std::intptr_t, std::intptr_t));
  // A library without this export is left as it is: dlsym gives null and the call is skipped.
  if (auto pfn = reinterpret_cast<PFN>(dlsym(hLibrary, "TEST_FixeJournal"))) pfn(&Note);
}

std::string sCheminBibliotheque(const char* pszForme) {
  return std::string(VJ_TEST_BIBLIOTHEQUES) + "/vjtest" + pszForme + ".dylib";
}

CBibliothequeTest::CBibliothequeTest(const char* pszForme)
    : m_h(dlopen(sCheminBibliotheque(pszForme).c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (m_h == nullptr) return;
  CJournalBibliotheque::Installe(m_h);
  if (auto pfn = reinterpret_cast<void (*)()>(dlsym(m_h, "TEST_Reinitialise"))) pfn();
}

CBibliothequeTest::~CBibliothequeTest() {
  if (m_h != nullptr) dlclose(m_h);
}

void CBibliothequeTest::FixeReponse3053(int n, std::intptr_t nReponse) const {
  using PFN = void (*)(int, std::intptr_t);
  if (auto pfn = reinterpret_cast<PFN>(dlsym(m_h, "TEST_FixeReponse3053"))) pfn(n, nReponse);
}

std::set<std::string> ensSymbolesExportes(const std::string& sChemin) {
  std::ifstream f(sChemin, std::ios::binary);
  const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::set<std::string> ens;
  if (s.size() < sizeof(Elf64_Ehdr) || std::memcmp(s.data(), ELFMAG, SELFMAG) != 0) return ens;
  Elf64_Ehdr eh;
  std::memcpy(&eh, s.data(), sizeof eh);
  if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr)) return ens;
  // Subtracting first avoids a sum that could wrap. With 1000 bytes and e_shoff 872, 128 remain,
  // room for two 64-byte headers, so e_shnum 3 gives an empty set.
  if (eh.e_shoff > s.size() || (s.size() - eh.e_shoff) / sizeof(Elf64_Shdr) < eh.e_shnum) return ens;
  auto section = [&](unsigned n) {
    Elf64_Shdr sh;
    // Copied out because the offset may not be aligned for the struct.
    std::memcpy(&sh, s.data() + eh.e_shoff + n * sizeof(Elf64_Shdr), sizeof sh);
    return sh;
  };
  for (unsigned i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr sh = section(i);
    if (sh.sh_type != SHT_DYNSYM || sh.sh_link >= eh.e_shnum || sh.sh_entsize != sizeof(Elf64_Sym)) continue;
    const Elf64_Shdr shNoms = section(sh.sh_link);
    if (sh.sh_offset > s.size() || s.size() - sh.sh_offset < sh.sh_size) return ens;
    if (shNoms.sh_offset > s.size() || s.size() - shNoms.sh_offset < shNoms.sh_size) return ens;
    for (std::size_t k = 0; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym sym;
      std::memcpy(&sym, s.data() + sh.sh_offset + k * sizeof(Elf64_Sym), sizeof sym);
      const unsigned nLien = ELF64_ST_BIND(sym.st_info);
      // Undefined entries are imports, and local ones cannot be bound from outside.
      if (sym.st_shndx == SHN_UNDEF || (nLien != STB_GLOBAL && nLien != STB_WEAK)) continue;
      if (ELF64_ST_VISIBILITY(sym.st_other) != STV_DEFAULT && ELF64_ST_VISIBILITY(sym.st_other) != STV_PROTECTED) {
        continue;
      }
      if (sym.st_name >= shNoms.sh_size) continue;
      const char* psz = s.data() + shNoms.sh_offset + sym.st_name;
      // strnlen stops at the table's end if the final name has no terminator.
      ens.insert(std::string(psz, strnlen(psz, shNoms.sh_size - sym.st_name)));
    }
  }
  return ens;
}

std::set<std::string> ensSymbolesNotres(const std::set<std::string>& ens) {
  static const std::set<std::string> ensLieur = {"_init", "_fini", "_edata", "_end", "__bss_start"};
  std::set<std::string> ensNotres;
  for (const std::string& s : ens) {
    const bool bMangle = s.rfind("_Z", 0) == 0;
    // "2vj" is the length-prefixed mangling of namespace vj: _ZN2vj1fEv stays, _ZSt4cout goes,
    // TEST_Reinitialise stays, _end goes.
    if ((!bMangle && ensLieur.count(s) == 0) || (bMangle && s.find("2vj") != std::string::npos)) ensNotres.insert(s);
  }
  return ensNotres;
}

}  // namespace vj::test

// The machine's own declarations as language component 0, in the layouts
// every language component uses (include/STKLFonction.h): the function
// table with its syntaxes and signatures, the constants, the one variable,
// the global properties with their access matrix, the native classes, the
// type references, the help table and the name block. InfoComposanteVM
// hands out their addresses and counts.
//
// Name numbers run through the tables in one sequence: functions 1 to 361
// (336, 337 and 341 unused), constants 362 to 1040, the variable 1041, the
// global properties 1042 to 1085, then each class followed by its
// properties and accessors (classes at 1086, 1108, 1117, 1119, 1126, 1134,
// 1142, 1152, 1160, 1167, 1168, 1169; 1100 to 1107 unused; the last
// element is 1172).
//
// Compiled code names a function by its position (0 to 357): the order is
// part of the calling interface. An entry that carries a further name of a
// function (French-only or English-only) has the identifier and the
// syntaxes of the function's first entry; an entry marked as sharing
// another's syntaxes points to that entry's array.
//
// Stubs: a syntax without a body on this platform has none (the call fails
// with 5005). Every other syntax has a stub; the stub of a function whose
// built-in implementation the machine does not hold yet reports 5005 on
// the calling machine. The free slot returns at once; EnModeJava,
// EnModeEmulateurAndroid and EnModeEmulateurWindowsPhone hand false.
//
// The tables are built once, on first use, and are read-only afterwards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "include/STKLFonction.h"

namespace vj {

class CTablesComposanteVM {
 public:
  static constexpr int kNB_FONCTIONS = 358;
  static constexpr int kNB_SYNTAXES = 644;  // counted per entry, shared arrays included
  static constexpr int kNB_CONSTANTES = 679;
  static constexpr int kNB_VARIABLES = 1;
  static constexpr int kNB_PROPRIETES = 44;
  static constexpr int kNB_COLONNES_ACCES = 22;
  static constexpr int kNB_CLASSES = 12;
  static constexpr int kNB_TYPEREF = 15;
  static constexpr int kNB_NOMS = 1172;
  static constexpr std::uint32_t kPREMIER_NOM_CONSTANTE = 362;
  static constexpr std::uint32_t kNOM_VARIABLE = 1041;
  static constexpr std::uint32_t kPREMIER_NOM_PROPRIETE = 1042;

  // Kinds of function entries.
  enum eGENRE : std::uint8_t { GENRE_NORMAL = 0, GENRE_FRANCAIS = 1, GENRE_ANGLAIS = 2 };

  static const CTablesComposanteVM& s_clGet();

  const STKLFonction* ptabFonction() const { return __gstTabFonction0.data(); }
  const STKLConstante* ptabConstante() const { return __gstTabConstante0.data(); }
  const STKLVariable* ptabVariable() const { return &__gstTabVariable0; }
  const STKLPropriete* ptabPropriete() const { return __gstTabPropriete0.data(); }
  const std::uint8_t* ptabAccesPropriete() const { return __gnTabPropAccess0.data(); }
  const STKLOClasse* const* ptabClasse() const { return __gpstTabClasse0.data(); }
  const char* const* ptabTypeRef() const { return __gstTabTypeRef0; }
  const std::uint8_t* pBlocNom() const { return gbyBlocNom.data(); }
  // Two entries by the names the description gives them: the syntax array
  // of ExecuteTraitement (position 0) and the class record of the border.
  const STKLSyntaxe* gstExecuteTraitement0() const { return m_tabSyntaxe[0].data(); }
  const STKLOClasse& KLL_CObjetCadre() const { return m_tabClasse[0]; }
  std::size_t nTailleBlocNom() const { return gbyBlocNom.size(); }
  // The name number of a function position.
  static std::uint32_t s_nNumeroNomFonction(int nPosition);
  // The implementation name of a function position (null outside).
  static const char* s_pszNomFonction(int nPosition);
  // Of a function position: its number of syntaxes, the position whose
  // syntax array it uses (-1: its own), and whether no syntax has a body.
  static int s_nNbSyntaxe(int nPosition);
  static int s_nPartage(int nPosition);
  static bool s_bSansCorps(int nPosition);
  // Whether the built-in of a function position reads its arguments and
  // gives its result, and does nothing else the program could see: it runs
  // no code of the program, writes no variable (its parameters are values,
  // none by address, and it names no variable), and changes neither a
  // frame nor the tables in force. (Its own records, a walk's, are the
  // component's.) The string built-ins that compute from texts and numbers.
  static bool s_bSansEffet(int nPosition);
  // The type description that the registry handed to a class's
  // registration stub (class table position); null before.
  static const void* s_pGetTypeClasse(int nClasse);

 private:
  CTablesComposanteVM();
  void __ConstruitFonctions(std::vector<std::array<std::string, 3>>& tabNom);
  void __ConstruitClasses(std::vector<std::array<std::string, 3>>& tabNom);

  std::vector<STKLFonction> __gstTabFonction0;
  std::vector<std::vector<STKLSyntaxe>> m_tabSyntaxe;  // one array per entry that owns its syntaxes
  // The declared signature of a syntax whose built-in the machine holds
  // (result code, parameter codes, a zero); null: any arguments, a dynamic
  // value; bPlus: further values may follow. The arrays live in
  // m_tabSignature.
  const std::vector<std::uint32_t>* __ptabSignature(const char* pszFonction, int nSyntaxe, bool& bPlus);
  std::deque<std::vector<std::uint32_t>> m_tabSignature;
  std::vector<STKLConstante> __gstTabConstante0;
  STKLVariable __gstTabVariable0{};
  std::vector<STKLPropriete> __gstTabPropriete0;
  std::vector<std::uint8_t> __gnTabPropAccess0;
  std::vector<STKLOClasse> m_tabClasse;
  std::vector<const STKLOClasse*> __gpstTabClasse0;
  std::vector<std::vector<STKLOPropriete>> m_tabProprieteClasse;
  std::vector<std::vector<STKLOAccesseur>> m_tabAccesseurClasse;
  std::vector<std::vector<STKLSyntaxe>> m_tabConstructeur;
  STKLSyntaxe m_stFoncteurAPI{};
  const char* __gstTabTypeRef0[kNB_TYPEREF + 1] = {};
  std::vector<std::uint8_t> gbyBlocNom;
};

}  // namespace vj

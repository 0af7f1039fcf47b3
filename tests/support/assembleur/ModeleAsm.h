// What the fixture assembler reads from its text (LecteurTexteAsm) and
// writes as compiled code (EcrivainCodeAsm): a code block holding treatments,
// each with its variables and its instructions. Plain data; every field has
// the default that the text form documents (README.md).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/assembleur/EnregistrementClasse.h"
#include "util/platform/VJTypes.h"

namespace vj::assembleur {

// An error of the text, with the line it comes from (1-based; 0 when it has
// none).
struct STErreurAsm {
  int nLigne = 0;
  std::string sMessage;
};

// One inline operand. Kinds as in SignaturesAsm.h.
struct STOperandeAsm {
  char cGenre = 'd';
  i64 nValeur = 0;           // b w d q j (raw offset); t: the type word
  u32 nExtra = 0;            // t: the extra word
  std::wstring sTexte;       // a c: the text; empty writes an empty cell (0)
  std::string sEtiquette;    // j: the target label; empty when nValeur is the offset
};

// One instruction, or raw bytes (.octets) when bBrut.
struct STInstructionAsm {
  int nLigne = 0;
  bool bBrut = false;
  u8 nOpcode = 0;
  std::vector<STOperandeAsm> vOperandes;
  std::vector<u8> vOctets;   // bBrut: the bytes
};

// A local or global variable of the descriptor section.
struct STVariableAsm {
  int nLigne = 0;
  bool bDecrite = true;       // false: an empty name cell only (an undescribed local)
  std::wstring sNom;
  std::wstring sNomStandard;  // the standard form (upper case without accents)
  u16 nIdentifiant = 0;       // globals: the identifier
  u16 nParametre = 0xFFFF;    // parameter number, 0xFFFF when none
  u8 nDrapeaux = 0;           // the flags byte of the description
  u16 wType = 0;
  u32 nExtra = 0;
  // An array (TABLEAU, TABLEAUFIXE) or an associative array (ASSOCIATIF):
  // the element type, the dimensions, the key type.
  u16 wElement = 0;
  u32 nExtraElement = 0;
  std::vector<i32> tabDimensions;
  u16 wCle = 16;
  // A class-typed variable (INSTANCE, CLASSE): the class's name; a
  // component object (ENREGISTREMENT): its type as the component names it.
  std::wstring sClasse;
  // A Record: the name of the description it is declared on (none: a
  // generic Record), written as entry 2 of the declaration's attributes.
  std::wstring sDescription;
};

// A label used as a treatment's end, error or exception handler.
struct STEtiquetteAsm {
  int nLigne = 0;
  std::string sNom;
};

struct STTraitementAsm {
  int nLigne = 0;
  // Description in the code block.
  std::wstring sNom;
  std::wstring sParent;
  u64 nObjet = 1;
  u32 nCode = 0;
  u32 nDrapeaux = 0;               // the description's flags
  u32 nAutomatisme = 0;            // the automatic-procedure word of its execution settings
  u32 nPeriode = 100;              // the timer period of its execution settings (hundredths of a second)
  std::optional<i32> nConvention;  // attribute 17 of the description (a native callback's calling convention)
  std::optional<u32> nTailleCode;  // replaces the code size written in the description
  // Treatment code.
  u32 nVersionCode = 600;
  std::optional<u8> nMin, nMax;    // parameter counts; default: the parameters declared
  u8 nOptions = 0;                 // treatment flags (bit 0 is set when globals are declared)
  u32 nEmplacementsNommes = 0;     // named-parameter slot count (600 and later)
  std::optional<u16> nCacheDirect;  // direct-cache entry count; no section when absent
  // The table of direct references: each entry its kind and two operands, a
  // name (written as a cell of the text's chain) or an integer. With
  // entries, the section holds them and its count is theirs (cache= may
  // replace the count written).
  struct STReferenceAsm {
    u32 nGenre = 0;
    bool tabNom[2] = {false, false};
    std::wstring tabTexte[2];
    u32 tabValeur[2] = {0, 0};
  };
  std::vector<STReferenceAsm> vReferences;
  std::vector<std::vector<u32>> vAppels;  // procedure-call table entries (32-bit words); no section when empty
  u64 nRessource = 0;
  STEtiquetteAsm stFin, stErreur, stException;  // handler offsets (300 and later)
  std::vector<STVariableAsm> vLocales;
  std::vector<STVariableAsm> vGlobales;
  std::vector<STInstructionAsm> vInstructions;
  std::map<std::string, std::size_t> mapEtiquettes;  // label -> index of the instruction it precedes
  // The internal procedures declared inside this treatment (.interne), each
  // a whole treatment of its own, numbered from 0 in the order of the text
  // (code version 600 and later; 8-byte cells).
  std::vector<STTraitementAsm> vInternes;
};

// A class of the text (.classe and the lines that describe it): its record
// as the class loader reads it, in the record version given.
struct STClasseAsm {
  int nLigne = 0;
  u16 nVersion = 96;
  asm_::STClasse st;
  u32 nFinPropre = 0;       // the end of the class's own instance members laid out so far
  u32 nTailleStatique = 0;  // the static members laid out so far
};

// An enumeration or a combination that the block's code information
// declares (.enumeration, .combinaison): its name and its values' or
// options' names, numbered from 0 in the order of the text.
struct STTypeCodeAsm {
  int nLigne = 0;
  bool bCombinaison = false;
  std::wstring sNom;
  std::vector<std::wstring> vMembres;
};

// The code information block (.information and the types): written when the
// text has one of these lines (block version 9 and later), an empty block
// otherwise.
struct STInformationAsm {
  bool bEcrite = false;
  std::wstring sNom;  // the element's logical name, as the block gives it
  u32 nNumero = 0;
  std::vector<STTypeCodeAsm> vTypes;
};

struct STBlocAsm {
  u16 nVersion = 8;
  u32 nMotElement = 0;
  STInformationAsm stInformation;
  std::vector<STTraitementAsm> vTraitements;
  std::vector<STClasseAsm> vClasses;
};

}  // namespace vj::assembleur

// eLANGUE: the 32-bit language number used by every library and stored in
// the system's files (1 to 65; 0 no language). Its fixed tables (LCID,
// character set, language-side number, Unicode couple index) are those of
// CListeLangue (util/strings/CListeLangue.h).
//
// Languages 19 to 30 and 62 to 64 are the fifteen additional languages that
// have no locale of their own.
#pragma once

namespace vj {

enum eLANGUE : int {
  LANGUE_AUCUNE = 0,
  LANGUE_FRANCAIS = 1,            // fr-FR
  LANGUE_ANGLAIS = 2,             // en-GB
  LANGUE_ALLEMAND = 3,            // de-DE
  LANGUE_ANGLAIS_US = 4,          // en-US
  LANGUE_ANGLAIS_AUSTRALIE = 5,   // en-AU
  LANGUE_FRANCAIS_CANADA = 6,     // fr-CA
  LANGUE_DANOIS = 7,              // da-DK
  LANGUE_ESPAGNOL = 8,            // es-ES
  LANGUE_FINNOIS = 9,             // fi-FI
  LANGUE_ISLANDAIS = 10,          // is-IS
  LANGUE_ITALIEN = 11,            // it-IT
  LANGUE_NEERLANDAIS = 12,        // nl-NL
  LANGUE_NORVEGIEN = 13,          // no-NO
  LANGUE_PORTUGAIS = 14,          // pt-PT
  LANGUE_PORTUGAIS_BRESIL = 15,   // pt-BR
  LANGUE_RUSSE = 16,              // ru-RU
  LANGUE_SUEDOIS = 17,            // sv-SE
  LANGUE_TCHEQUE = 18,            // cs-CZ
  LANGUE_SUPPLEMENTAIRE_1 = 19,   // 19 to 30: additional languages
  LANGUE_SUPPLEMENTAIRE_2 = 20,
  LANGUE_SUPPLEMENTAIRE_3 = 21,
  LANGUE_SUPPLEMENTAIRE_4 = 22,
  LANGUE_SUPPLEMENTAIRE_5 = 23,
  LANGUE_SUPPLEMENTAIRE_6 = 24,
  LANGUE_SUPPLEMENTAIRE_7 = 25,
  LANGUE_SUPPLEMENTAIRE_8 = 26,
  LANGUE_SUPPLEMENTAIRE_9 = 27,
  LANGUE_SUPPLEMENTAIRE_10 = 28,
  LANGUE_SUPPLEMENTAIRE_11 = 29,
  LANGUE_SUPPLEMENTAIRE_12 = 30,
  LANGUE_ARABE = 31,              // ar-SA
  LANGUE_BOSNIAQUE = 32,          // bs-BA
  LANGUE_BULGARE = 33,            // bg-BG
  LANGUE_CHINOIS_TRADITIONNEL = 34,  // zh-TW
  LANGUE_CHINOIS_SIMPLIFIE = 35,  // zh-CN
  LANGUE_COREEN = 36,             // ko-KR
  LANGUE_CROATE = 37,             // hr-HR
  LANGUE_ESTONIEN = 38,           // et-EE
  LANGUE_GREC = 39,               // el-GR
  LANGUE_HEBREU = 40,             // he-IL
  LANGUE_HONGROIS = 41,           // hu-HU
  LANGUE_ANGLAIS_IRLANDE = 42,    // en-IE
  LANGUE_JAPONAIS = 43,           // ja-JP
  LANGUE_LETTON = 44,             // lv-LV
  LANGUE_LITUANIEN = 45,          // lt-LT
  LANGUE_POLONAIS = 46,           // pl-PL
  LANGUE_ROUMAIN = 47,            // ro-RO
  LANGUE_SERBE = 48,              // sr-CS
  LANGUE_SLOVAQUE = 49,           // sk-SK
  LANGUE_SLOVENE = 50,            // sl-SI
  LANGUE_THAI = 51,               // th-TH
  LANGUE_TURC = 52,               // tr-TR
  LANGUE_VIETNAMIEN = 53,         // vi-VN
  LANGUE_AFRIKAANS = 54,          // af_ZA
  LANGUE_BENGALI = 55,            // bn_IN
  LANGUE_BIELORUSSE = 56,         // be_BY
  LANGUE_CATALAN = 57,            // ca_ES
  LANGUE_INDONESIEN = 58,         // id_ID
  LANGUE_MACEDONIEN = 59,         // mk_MK
  LANGUE_PENDJABI = 60,           // pa_IN
  LANGUE_ARABE_SOUDAN = 61,       // ar_SD
  LANGUE_SUPPLEMENTAIRE_13 = 62,  // 62 to 64: additional languages
  LANGUE_SUPPLEMENTAIRE_14 = 63,
  LANGUE_SUPPLEMENTAIRE_15 = 64,
  LANGUE_HINDI = 65,              // hi-IN
  LANGUE_PREMIERE = LANGUE_FRANCAIS,
  LANGUE_DERNIERE = LANGUE_HINDI,
};

}  // namespace vj

// The recorder's screen texts and the labels of its NewsRecord, in CP437 (85h à, 82h é).
#pragma once

namespace postboard {

// A \x escape takes in every hex digit that follows. The space and the s end these two, but a
// letter from a to f would be swallowed.
constexpr char TITLE_TEXT[] = "Mise \x85 jour des nouveaut\x82s";
constexpr int TITLE_COLUMN = 9;

constexpr char NAME_PROMPT[] = "Votre nom : ";
constexpr char CLASS_PROMPT[] = "Votre classe : ";
constexpr char COMMENT_PROMPT[] = "Votre commentaire : ";
constexpr char CONFIRMATION_QUESTION[] =
    "Etes-vous d'accord pour enregistrer ce commentaire ? (O/N) ";

// One blank, so the line between records is not quite empty.
constexpr char RECORD_SEPARATOR[] = " ";
constexpr char DATE_PREFIX[] = "Le ";
constexpr char DATE_SEPARATOR[] = "/";
constexpr char TIME_PREFIX[] = " \x85 ";
constexpr char TIME_SEPARATOR[] = ":";
constexpr char NAME_LABEL[] = "NOM           : ";
constexpr char CLASS_LABEL[] = "CLASSE        : ";
constexpr char COMMENT_LABEL[] = "COMMENTAIRES  : ";

// sizeof counts the closing NUL, hence the minus 1.
static_assert(sizeof TITLE_TEXT - 1 == 26 && sizeof CONFIRMATION_QUESTION - 1 == 59);
static_assert(sizeof NAME_LABEL - 1 == 16 && sizeof CLASS_LABEL - 1 == 16 &&
              sizeof COMMENT_LABEL - 1 == 16);

}  // namespace postboard

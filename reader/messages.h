// The reader's own texts, in CP437.
#pragma once

namespace reader {

// 40 characters, one blank at each end.
constexpr char INSUFFICIENT_MEMORY_MESSAGE[] = " La m\x82moire disponible est insuffisante ";

// Printed through DOS when the carried data breaks the rules that the reader relies on.
constexpr char DAMAGED_HYPERTEXT_MESSAGE[] =
    "Fichier hypertexte endommag\x82 : impossible de l'afficher.\r\n";

// The program start's texts, each 40 characters.
constexpr char ENTER_EXIT_MESSAGE[] = " Entrez EXIT pour revenir \x85 l'hypertexte";
constexpr char NO_COMSPEC_MESSAGE[] = " Chemin d'acc\x8As \x85 COMMAND.COM non trouv\x82";
constexpr char NOT_IN_DIRECTORY_MESSAGE[] = " est absent du r\x82pertoire courant       ";
constexpr char CANNOT_RUN_MESSAGE[] =
    " Impossible d'ex\x82"
    "cuter le programme .   ";
// The first 15 characters also label the frames of the pop-up windows.
constexpr char ESC_LABEL[] = "< Pressez Esc >  ";

}  // namespace reader

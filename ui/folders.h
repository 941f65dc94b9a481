// The handheld game's two folders. It reads its pictures ("./images/"), its
// keyboard skins ("./graphics/"), its help text and its book from the
// working directory, and writes its settings, saves and screenshots under
// VORKA.home_dir. On the console, and on a desktop started in a folder that
// holds the game's data (build/gp2x, an unpacked release folder), both are
// that folder, as the game has always had it. A desktop game started
// anywhere else reads from its installed data folder and keeps its own
// files in a folder of the user's (XDG_DATA_HOME/zarnik, by default
// ~/.local/share/zarnik), made on first start with save/ and scr/.
#pragma once

#include <cstddef>

// Sets VORKA.home_dir and, for the installed game, changes to its data
// folder. Returns 0 when the game's own folder is used, 1 when the installed
// data and the user's folder are; a user folder that cannot be made is
// named on standard error and the working directory used instead.
int psp_folders_init();

// 1 when dir holds the game's data: its splash picture or its keyboard skins.
int psp_is_game_folder(const char* dir);

// The user's folder for the game's files into out, made with save/ and scr/
// when missing. 0 when it is ready; 1 when there is no home to put it in, it
// does not fit, or it cannot be made (with errno set).
int psp_user_folder(char* out, std::size_t size);

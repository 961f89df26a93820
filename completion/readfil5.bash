# bash completion for readfil5: its options, and for its LIST the names of
# the lists there are (files NAME.lst, the extension in any case) without
# .lst, in the current directory or in the directory part typed so far, and
# the directories a list name may lead through; after --no-dir, a LIST after
# each LIST. Names are matched without regard to letter case, as readfil5
# finds them.

_readfil5_lists() {
  local cur=$1 dir='' base path name
  [[ $cur == */* ]] && dir=${cur%/*}/
  base=${cur##*/}
  # The glob and match settings are the user's: change them only here.
  local settings
  settings=$(shopt -p nullglob nocaseglob nocasematch dotglob)
  shopt -s nullglob nocaseglob nocasematch
  shopt -u dotglob
  for path in "$dir"*.lst; do
    name=${path##*/}
    name=${name%????}
    [[ -n $name && -f $path && $name == "$base"* ]] && COMPREPLY+=("$dir$name")
  done
  for path in "$dir"*/; do
    path=${path%/}
    name=${path##*/}
    [[ $name == "$base"* ]] && COMPREPLY+=("$path")
  done
  eval "$settings"
}

_readfil5() {
  local cur=${COMP_WORDS[COMP_CWORD]} word i lists=0 dir_option='' after_dashes=''
  COMPREPLY=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -z $after_dashes ]]; then
      case $word in
        --help | --version | -h | -V) return 0 ;;
        --dir | --no-dir)
          dir_option=$word
          continue
          ;;
        --)
          after_dashes=1
          continue
          ;;
        -*) continue ;;
      esac
    fi
    lists=$((lists + 1))
  done
  # One list at most, but after --no-dir any number.
  ((lists > 0)) && [[ $dir_option != --no-dir ]] && return 0
  if [[ -z $after_dashes && $cur == -* ]]; then
    local options=''
    if ((COMP_CWORD == 1)); then
      options='--dir --no-dir --help --version -h -V'
    elif [[ -z $dir_option ]]; then
      options='--dir --no-dir'
    fi
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return 0
  fi
  _readfil5_lists "$cur"
}

complete -o filenames -F _readfil5 readfil5

# bash completion for readfil5-csv: its two commands, their options, and
# file names for the CSV and the list (two of them after the command).

_readfil5_csv() {
  local cur=${COMP_WORDS[COMP_CWORD]} word i command='' files=0 used=' '
  COMPREPLY=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      -h | --help | -V | --version) return 0 ;;
      -) files=$((files + 1)) ;; # standard input or output
      -*) used+="$word " ;;
      *)
        if [[ -z $command ]]; then
          command=$word
        else
          files=$((files + 1))
        fi
        ;;
    esac
  done
  local options=''
  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      options='-h --help -V --version'
    else
      options='to-csv to-list'
    fi
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return 0
  fi
  if [[ $cur == -* ]]; then
    local option
    for option in --raw --header --no-header -h --help -V --version; do
      [[ $used == *" $option "* ]] && continue
      # --header and --no-header exclude each other.
      [[ $option == --*header && $used == *header* ]] && continue
      options+="$option "
    done
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return 0
  fi
  ((files >= 2)) && return 0
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -o filenames -F _readfil5_csv readfil5-csv

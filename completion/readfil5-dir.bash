# bash completion for readfil5-dir: its four commands, --paper and its two
# sizes (for pdf and print), and file names: one DIR file, and for pdf the
# PDF to write after it.

_readfil5_dir() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} word i command='' files=0
  local ended=0 paper=0
  COMPREPLY=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((ended)); then
      files=$((files + 1))
      continue
    fi
    case $word in
      -h | --help | -V | --version) return 0 ;;
      --) [[ -n $command ]] && ended=1 ;;
      --paper=*) paper=1 ;;
      --paper)
        paper=1
        ((i++))
        ;;
      -) files=$((files + 1)) ;;
      -*) ;;
      *)
        if [[ -z $command ]]; then
          command=$word
        else
          files=$((files + 1))
        fi
        ;;
    esac
  done
  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W '-h --help -V --version' -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W 'view edit pdf print' -- "$cur")
    fi
    return 0
  fi
  local takesPaper=0 most=1
  [[ $command == pdf || $command == print ]] && takesPaper=1
  [[ $command == pdf ]] && most=2
  if ((takesPaper && !ended)) && [[ $prev == --paper ]]; then
    mapfile -t COMPREPLY < <(compgen -W 'a4 letter' -- "$cur")
    return 0
  fi
  if ((!ended)) && [[ $cur == -* ]]; then
    local options='-h --help -V --version'
    ((takesPaper && !paper)) && options="--paper $options"
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return 0
  fi
  ((files >= most)) && return 0
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -o filenames -F _readfil5_dir readfil5-dir

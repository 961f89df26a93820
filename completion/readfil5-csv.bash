# bash completion for readfil5-csv: its two commands, their options and the
# values these take, and file names for the CSV and the list (two of them
# after the command).

_readfil5_csv() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev='' word i command='' files=0 used=' '
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  # bash splits --delimiter=; at the equals sign: the option is the word
  # before it.
  if [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == = ]]; then
    cur=''
  fi
  case $prev in
    -d | --delimiter)
      # readline quotes ; and | as it quotes file names.
      local separator
      for separator in ',' ';' '|' tab; do
        [[ $separator == "$cur"* ]] && COMPREPLY+=("$separator")
      done
      return 0
      ;;
    -e | --encoding)
      mapfile -t COMPREPLY < <(compgen -W 'utf-8 windows-1252 iso-8859-1' -- "$cur")
      return 0
      ;;
    --columns)
      mapfile -t COMPREPLY < <(compgen -W 'first,second,key first,key,second second,first,key
        second,key,first key,first,second key,second,first' -- "$cur")
      return 0
      ;;
  esac
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      -h | --help | -V | --version) return 0 ;;
      -d | --delimiter | -e | --encoding | --columns)
        used+="$word "
        # The value follows, after an equals sign or as the next word.
        [[ ${COMP_WORDS[i + 1]-} == = ]] && i=$((i + 1))
        i=$((i + 1))
        ;;
      --delimiter=* | --encoding=* | --columns=*) used+="${word%%=*} " ;;
      -d?* | -e?*) used+="${word:0:2} " ;;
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
    local option offered='-d --delimiter -e --encoding --raw --header --columns'
    if [[ $command == to-list ]]; then
      offered+=' --no-header'
    else
      offered+=' --lf --bom'
    fi
    for option in $offered -h --help -V --version; do
      [[ $used == *" $option "* ]] && continue
      # --header and --no-header exclude each other, and --raw and -e.
      [[ $option == --*header && $used == *header* ]] && continue
      [[ $option == --raw && $used =~ \ (-e|--encoding)\  ]] && continue
      [[ $option =~ ^(-e|--encoding)$ && $used == *" --raw "* ]] && continue
      [[ $option =~ ^(-d|--delimiter)$ && $used =~ \ (-d|--delimiter)\  ]] && continue
      [[ $option =~ ^(-e|--encoding)$ && $used =~ \ (-e|--encoding)\  ]] && continue
      options+="$option "
    done
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return 0
  fi
  ((files >= 2)) && return 0
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -o filenames -F _readfil5_csv readfil5-csv
